#include "TTextLanguages.h"

namespace vandrel::app {

const std::array<TTextLanguage, TextLanguageCount> TextLanguages = {{
    {u"Bulgarisch", u"Bulgarian", "bul"},
    {u"Dänisch", u"Danish", "dan"},
    {u"Deutsch", u"German", "deu"},
    {u"Englisch", u"English", "eng"},
    {u"Estnisch", u"Estonian", "est"},
    {u"Finnisch", u"Finnish", "fin"},
    {u"Französisch", u"French", "fra"},
    {u"Indonesisch", u"Indonesian", "ind"},
    {u"Italienisch", u"Italian", "ita"},
    {u"Katalanisch", u"Catalan", "cat"},
    {u"Kroatisch", u"Croatian", "hrv"},
    {u"Lettisch", u"Latvian", "lav"},
    {u"Litauisch", u"Lithuanian", "lit"},
    {u"Niederländisch", u"Dutch", "nld"},
    {u"Norwegisch", u"Norwegian", "nor"},
    {u"Polnisch", u"Polish", "pol"},
    {u"Portugiesisch", u"Portuguese", "por"},
    {u"Rumänisch", u"Romanian", "ron"},
    {u"Russisch", u"Russian", "rus"},
    {u"Schwedisch", u"Swedish", "swe"},
    {u"Slowakisch", u"Slovak", "slk"},
    {u"Slowenisch", u"Slovenian", "slv"},
    {u"Spanisch", u"Spanish", "spa"},
    {u"Tschechisch", u"Czech", "ces"},
    {u"Türkisch", u"Turkish", "tur"},
    {u"Ungarisch", u"Hungarian", "hun"},
}};

int TextLanguageByCode(std::string_view code) {
  for (int i = 0; i < TextLanguageCount; ++i) {
    if (code == TextLanguages[i].Code) {
      return i;
    }
  }
  return -1;
}

}  // namespace vandrel::app
