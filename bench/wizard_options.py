"""The engine options the wizard sends when recognition starts, with every switch
in its default (on) position, for the benchmarks that measure what a user gets."""

WIZARD_OPTIONS = [
    "Zoning/FindBarcodes=1", "ImgAlizer/Inversion=2", "Zoning/DetectInversion=1",
    "Main/GrayMode=0", "Main/FastMode=0", "Binarizer/SimpleThr=255",
    "WordAlizer/TextQual=-1", "ImgAlizer/SkewAngle=360", "ImgAlizer/AutoRotate=1",
    "ImgAlizer/NoiseFilter=1", "PixLines/RemoveLines=1", "PixLines/FindHorLines=1",
    "PixLines/FindVerLines=1", "WordAlizer/CorrectMixed=1",
    "Dictionaries/UseDictionary=1", "ImgAlizer/AutoScale=1", "ImgAlizer/ScaleFactor=1.0",
]


def option_args(options):
    """-o arguments of the engine's command-line tools."""
    return [arg for option in options for arg in ("-o", option)]
