#include "TTextLanguages.h"

namespace vandrel::app {

const std::array<TTextLanguage, TextLanguageCount> TextLanguages = {{
    {u"Bulgarisch", u"Bulgarian"},
    {u"Dänisch", u"Danish"},
    {u"Deutsch", u"German"},
    {u"Englisch", u"English"},
    {u"Estnisch", u"Estonian"},
    {u"Finnisch", u"Finnish"},
    {u"Französisch", u"French"},
    {u"Indonesisch", u"Indonesian"},
    {u"Italienisch", u"Italian"},
    {u"Katalanisch", u"Catalan"},
    {u"Kroatisch", u"Croatian"},
    {u"Lettisch", u"Latvian"},
    {u"Litauisch", u"Lithuanian"},
    {u"Niederländisch", u"Dutch"},
    {u"Norwegisch", u"Norwegian"},
    {u"Polnisch", u"Polish"},
    {u"Portugiesisch", u"Portuguese"},
    {u"Rumänisch", u"Romanian"},
    {u"Russisch", u"Russian"},
    {u"Schwedisch", u"Swedish"},
    {u"Slowakisch", u"Slovak"},
    {u"Slowenisch", u"Slovenian"},
    {u"Spanisch", u"Spanish"},
    {u"Tschechisch", u"Czech"},
    {u"Türkisch", u"Turkish"},
    {u"Ungarisch", u"Hungarian"},
}};

}  // namespace vandrel::app
