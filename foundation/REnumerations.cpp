#include "foundation/REnumerations.h"

namespace
{
const char* const ThreadPriorityNames[] = {
  "Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical",
};

const char* const LanguageNames[] = {
  "Default", "C", "Abkhazian", "Afan", "Afar", "Afrikaans", "Albanian", "Amharic", "Arabic",
  "Armenian", "Assamese", "Aymara", "Azerbaijani", "Bashkir", "Basque", "Bengali", "Bhutani",
  "Bihari", "Bislama", "Breton", "Bulgarian", "Burmese", "Byelorussian", "Cambodian", "Catalan",
  "Chinese", "Corsican", "Croatian", "Czech", "Danish", "Dutch", "English", "Esperanto",
  "Estonian", "Faroese", "Fiji", "Finnish", "French", "Frisian", "Gaelic", "Galician", "Georgian",
  "German", "Greek", "Greenlandic", "Guarani", "Gujarati", "Hausa", "Hebrew", "Hindi", "Hungarian",
  "Icelandic", "Indonesian", "Interlingua", "Interlingue", "Inuktitut", "Inupiak", "Irish",
  "Italian", "Japanese", "Javanese", "Kannada", "Kashmiri", "Kazakh", "Kinyarwanda", "Kirghiz",
  "Korean", "Kurdish", "Kurundi", "Laothian", "Latin", "Latvian", "Lingala", "Lithuanian",
  "Macedonian", "Malagasy", "Malay", "Malayalam", "Maltese", "Maori", "Marathi", "Moldavian",
  "Mongolian", "Nauru", "Nepali", "Norwegian", "Occitan", "Oriya", "Pashto", "Persian", "Polish",
  "Portuguese", "Punjabi", "Quechua", "RhaetoRomance", "Romanian", "Russian", "Samoan", "Sangho",
  "Sanskrit", "Serbian", "SerboCroatian", "Sesotho", "Setswana", "Shona", "Sindhi", "Singhalese",
  "Siswati", "Slovak", "Slovenian", "Somali", "Spanish", "Sundanese", "Swahili", "Swedish",
  "Tagalog", "Tajik", "Tamil", "Tatar", "Telugu", "Thai", "Tibetan", "Tigrinya", "Tonga", "Tsonga",
  "Turkish", "Turkmen", "Twi", "Uigur", "Ukrainian", "Urdu", "Uzbek", "Vietnamese", "Volapuk",
  "Welsh", "Wolof", "Xhosa", "Yiddish", "Yoruba", "Zhuang", "Zulu", "Nynorsk",
};

const char* const CountryNames[] = {
  "Default", "Afghanistan", "Albania", "Algeria", "AmericanSamoa", "Andorra", "Angola", "Anguilla",
  "Antarctica", "AntiguaAndBarbuda", "Argentina", "Armenia", "Aruba", "Australia", "Austria",
  "Azerbaijan", "Bahamas", "Bahrain", "Bangladesh", "Barbados", "Belarus", "Belgium", "Belize",
  "Benin", "Bermuda", "Bhutan", "Bolivia", "BosniaAndHerzegowina", "Botswana", "BouvetIsland",
  "Brazil", "BritishIndianOceanTerritory", "BruneiDarussalam", "Bulgaria", "BurkinaFaso",
  "Burundi", "Cambodia", "Cameroon", "Canada", "CapeVerde", "CaymanIslands",
  "CentralAfricanRepublic", "Chad", "Chile", "China", "ChristmasIsland", "CocosIslands",
  "Colombia", "Comoros", "DemocraticRepublicOfCongo", "PeoplesRepublicOfCongo", "CookIslands",
  "CostaRica", "IvoryCoast", "Croatia", "Cuba", "Cyprus", "CzechRepublic", "Denmark", "Djibouti",
  "Dominica", "DominicanRepublic", "EastTimor", "Ecuador", "Egypt", "ElSalvador",
  "EquatorialGuinea", "Eritrea", "Estonia", "Ethiopia", "FalklandIslands", "FaroeIslands", "Fiji",
  "Finland", "France", "MetropolitanFrance", "FrenchGuiana", "FrenchPolynesia",
  "FrenchSouthernTerritories", "Gabon", "Gambia", "Georgia", "Germany", "Ghana", "Gibraltar",
  "Greece", "Greenland", "Grenada", "Guadeloupe", "Guam", "Guatemala", "Guinea", "GuineaBissau",
  "Guyana", "Haiti", "HeardAndMcDonaldIslands", "Honduras", "HongKong", "Hungary", "Iceland",
  "India", "Indonesia", "Iran", "Iraq", "Ireland", "Israel", "Italy", "Jamaica", "Japan", "Jordan",
  "Kazakhstan", "Kenya", "Kiribati", "DemocraticRepublicOfKorea", "RepublicOfKorea", "Kuwait",
  "Kyrgyzstan", "Lao", "Latvia", "Lebanon", "Lesotho", "Liberia", "LibyanArabJamahiriya",
  "Liechtenstein", "Lithuania", "Luxembourg", "Macau", "Macedonia", "Madagascar", "Malawi",
  "Malaysia", "Maldives", "Mali", "Malta", "MarshallIslands", "Martinique", "Mauritania",
  "Mauritius", "Mayotte", "Mexico", "Micronesia", "Moldova", "Monaco", "Mongolia", "Montserrat",
  "Morocco", "Mozambique", "Myanmar", "Namibia", "Nauru", "Nepal", "Netherlands",
  "NetherlandsAntilles", "NewCaledonia", "NewZealand", "Nicaragua", "Niger", "Nigeria", "Niue",
  "NorfolkIsland", "NorthernMarianaIslands", "Norway", "Oman", "Pakistan", "Palau",
  "PalestinianTerritory", "Panama", "PapuaNewGuinea", "Paraguay", "Peru", "Philippines",
  "Pitcairn", "Poland", "Portugal", "PuertoRico", "Qatar", "Reunion", "Romania",
  "RussianFederation", "Rwanda", "SaintKittsAndNevis", "StLucia", "StVincentAndTheGrenadines",
  "Samoa", "SanMarino", "SaoTomeAndPrincipe", "SaudiArabia", "Senegal", "Seychelles",
  "SierraLeone", "Singapore", "Slovakia", "Slovenia", "SolomonIslands", "Somalia", "SouthAfrica",
  "SouthGeorgiaAndTheSouthSandwichIslands", "Spain", "SriLanka", "StHelena", "StPierreAndMiquelon",
  "Sudan", "Suriname", "SvalbardAndJanMayenIslands", "Swaziland", "Sweden", "Switzerland",
  "SyrianArabRepublic", "Taiwan", "Tajikistan", "Tanzania", "Thailand", "Togo", "Tokelau", "Tonga",
  "TrinidadAndTobago", "Tunisia", "Turkey", "Turkmenistan", "TurksAndCaicosIslands", "Tuvalu",
  "Uganda", "Ukraine", "UnitedArabEmirates", "UnitedKingdom", "UnitedStates",
  "UnitedStatesMinorOutlyingIslands", "Uruguay", "Uzbekistan", "Vanuatu", "VaticanCityState",
  "Venezuela", "VietNam", "BritishVirginIslands", "USVirginIslands", "WallisAndFutunaIslands",
  "WesternSahara", "Yemen", "Yugoslavia", "Zambia", "Zimbabwe",
};

const char* const HorizontalObjectLayoutNames[] = {
  "Left", "Center", "Right",
};

const char* const VerticalObjectLayoutNames[] = {
  "Top", "Center", "Bottom",
};

const char* const AlignmentNames[] = {
  "center,center", "left,center", "right,center", "yyy", "center,top", "left,top", "right,top",
  "xxx", "center,bottom", "left,bottom", "right,bottom",
};

const char* const ControlTypeNames[] = {
  "empty", "nobackground", "window", "panel", "control", "static", "button", "captionbutton",
  "checkbox", "tracker", "rotator", "knob", "hscrollbar", "vscrollbar", "edit", "switcher",
  "progressbar", "listbox", "treecontrol", "tabset", "menu", "menubar",
};

const char* const CaptionTypeNames[] = {
  "none", "small", "normal", "large",
};

const char* const ModalValueNames[] = {
  "none", "ok", "cancel", "yes", "no",
};

const char* const CheckBoxStateNames[] = {
  "off", "on", "grayed",
};

const char* const StdIconNames[] = {
  "left", "right", "up", "down", "add", "delete", "moveup", "movedown", "duplicate", "report",
  "list", "eye", "plus", "minus", "mul", "div", "close", "maximize", "unmaximize", "minimize",
  "help", "collapse", "load", "save", "saveas", "deletefile", "directory", "directoryup", "cancel",
  "ok", "default", "enable", "pencil", "selector", "eraser", "arrow", "clipboardcopy",
  "clipboardpaste", "process", "play", "pause", "zoomin", "zoomout", "zoomdefault", "bullet1",
  "bullet2", "bullet3", "checkboxoff", "checkboxon", "checkboxgrayed", "www", "mail", "phone",
};

const char* const StdBitmapNames[] = {
  "yes", "no", "notice", "question", "exclamation",
};

const char* const StdCursorNames[] = {
  "arrow", "wait", "cross", "ibeam", "link", "no", "pen", "eraser", "selection", "move", "size",
  "arrowud", "arrowlr", "hollow",
};

const char* const StdFontNames[] = {
  "normal", "bold", "italic", "small", "large1", "large2", "large3", "large4",
};

const char* const StdColorNames[] = {
  "text", "shape", "highlight", "light", "dark", "red", "green", "blue",
};

const char* const StdValueNames[] = {
  "deflayoutspace", "scrollerlayoutspace", "xspaceinrcontent", "yspaceinrcontent",
  "xborderinrcontent", "yborderinrcontent", "defaultlistboxitemheight", "listboxitemcheckboxsize",
  "defaulttreeitemheight", "treeitemcheckboxsize", "alphaenabled", "alphadisabled",
  "tabsetleftsize", "tabsetrightsize", "tabsetoverlapsize", "menubarleftsize", "menubarrightsize",
  "menubaroverlapsize", "checkboxiconsize", "maxstdiconsizex", "maxstdiconsizey",
  "maxstdbitmapsizex", "maxstdbitmapsizey", "hsplittersize", "vsplittersize", "windowbordersizex",
  "windowbordersizey",
};

const char* const BitmapFillNames[] = {
  "Stretch", "HPattern", "VPattern", "Pattern",
};

const char* const ColorOpNames[] = {
  "None", "Alphablend", "Modulate", "Copy", "Overlay", "Color", "Invert", "Add", "Subtract",
  "Lighten", "Darken", "Difference", "IncContrast", "DecContrast", "LightenByContrast",
  "DarkenByContrast", "AddAndOverflow",
};

const char* const EditorModeNames[] = {
  "Sliders", "Knobs", "Buttons",
};

const char* const EnvelopeCurveTypeNames[] = {
  "Mode 1", "Mode 2", "Mode 3", "Free 1", "Double 1", "Smooth 1", "Smooth 2", "Stairs", "Pulses",
  "Saw", "Triangles", "Sines",
};

const char* const EnvelopeSmoothingTypeNames[] = {
  "Mode 1", "Mode 2",
};

const char* const SignalGeneratorModeNames[] = {
  "Normal", "Harmonics",
};

const char* const RangeModeNames[] = {
  "Up and down", "Full range", "Up only", "Down only", "Interval",
};

const char* const NoteControllerModeNames[] = {
  "Linear", "Logarithmic", "On/Off", "On/Off (all octaves)", "Switch", "Switch (all octaves)",
};

}  // namespace

REnumNameTable& ThreadPriorityNameTable()
{
  static REnumNameTableOf<ThreadPriorityCount> table(ThreadPriorityNames);
  return table;
}

RString ThreadPriorityName(RThread::Priority value)
{
  return RString(ThreadPriorityNames[value]);
}

RThread::Priority ParseThreadPriority(const RString& text)
{
  return static_cast<RThread::Priority>(ThreadPriorityNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& LanguageNameTable()
{
  static REnumNameTableOf<LanguageCount> table(LanguageNames);
  return table;
}

RString LanguageName(RLocale::Language value)
{
  return RString(LanguageNames[value]);
}

RLocale::Language ParseLanguage(const RString& text)
{
  return static_cast<RLocale::Language>(LanguageNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& CountryNameTable()
{
  static REnumNameTableOf<CountryCount> table(CountryNames);
  return table;
}

RString CountryName(RLocale::Country value)
{
  return RString(CountryNames[value]);
}

RLocale::Country ParseCountry(const RString& text)
{
  return static_cast<RLocale::Country>(CountryNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& HorizontalObjectLayoutNameTable()
{
  static REnumNameTableOf<HorizontalObjectLayoutCount> table(HorizontalObjectLayoutNames);
  return table;
}

RString HorizontalObjectLayoutName(RHorizontalObjectLayout value)
{
  return RString(HorizontalObjectLayoutNames[value]);
}

RHorizontalObjectLayout ParseHorizontalObjectLayout(const RString& text)
{
  return static_cast<RHorizontalObjectLayout>(HorizontalObjectLayoutNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& VerticalObjectLayoutNameTable()
{
  static REnumNameTableOf<VerticalObjectLayoutCount> table(VerticalObjectLayoutNames);
  return table;
}

RString VerticalObjectLayoutName(RVerticalObjectLayout value)
{
  return RString(VerticalObjectLayoutNames[value]);
}

RVerticalObjectLayout ParseVerticalObjectLayout(const RString& text)
{
  return static_cast<RVerticalObjectLayout>(VerticalObjectLayoutNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& AlignmentNameTable()
{
  static REnumNameTableOf<AlignmentCount> table(AlignmentNames);
  return table;
}

RString AlignmentName(RAlignment value)
{
  return RString(AlignmentNames[value]);
}

RAlignment ParseAlignment(const RString& text)
{
  return static_cast<RAlignment>(AlignmentNameTable().Parse(text, 0, "Invalid RAlignment identifier to parse ({0})."));
}

REnumNameTable& ControlTypeNameTable()
{
  static REnumNameTableOf<ControlTypeCount> table(ControlTypeNames);
  return table;
}

RString ControlTypeName(RControlType value)
{
  return RString(ControlTypeNames[value]);
}

RControlType ParseControlType(const RString& text)
{
  return static_cast<RControlType>(ControlTypeNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& CaptionTypeNameTable()
{
  static REnumNameTableOf<CaptionTypeCount> table(CaptionTypeNames);
  return table;
}

RString CaptionTypeName(RCaptionType value)
{
  return RString(CaptionTypeNames[value]);
}

RCaptionType ParseCaptionType(const RString& text)
{
  return static_cast<RCaptionType>(CaptionTypeNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& ModalValueNameTable()
{
  static REnumNameTableOf<ModalValueCount> table(ModalValueNames);
  return table;
}

RString ModalValueName(RModalValue value)
{
  return RString(ModalValueNames[value]);
}

RModalValue ParseModalValue(const RString& text)
{
  return static_cast<RModalValue>(ModalValueNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& CheckBoxStateNameTable()
{
  static REnumNameTableOf<CheckBoxStateCount> table(CheckBoxStateNames);
  return table;
}

RString CheckBoxStateName(RCheckBoxState value)
{
  return RString(CheckBoxStateNames[value]);
}

RCheckBoxState ParseCheckBoxState(const RString& text)
{
  return static_cast<RCheckBoxState>(CheckBoxStateNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& StdIconNameTable()
{
  static REnumNameTableOf<StdIconCount> table(StdIconNames);
  return table;
}

RString StdIconName(RStdIcon value)
{
  return RString(StdIconNames[value]);
}

RStdIcon ParseStdIcon(const RString& text)
{
  return static_cast<RStdIcon>(StdIconNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& StdBitmapNameTable()
{
  static REnumNameTableOf<StdBitmapCount> table(StdBitmapNames);
  return table;
}

RString StdBitmapName(RStdBitmap value)
{
  return RString(StdBitmapNames[value]);
}

RStdBitmap ParseStdBitmap(const RString& text)
{
  return static_cast<RStdBitmap>(StdBitmapNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& StdCursorNameTable()
{
  static REnumNameTableOf<StdCursorCount> table(StdCursorNames);
  return table;
}

RString StdCursorName(RStdCursor value)
{
  return RString(StdCursorNames[value]);
}

RStdCursor ParseStdCursor(const RString& text)
{
  return static_cast<RStdCursor>(StdCursorNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& StdFontNameTable()
{
  static REnumNameTableOf<StdFontCount> table(StdFontNames);
  return table;
}

RString StdFontName(RStdFont value)
{
  return RString(StdFontNames[value]);
}

RStdFont ParseStdFont(const RString& text)
{
  return static_cast<RStdFont>(StdFontNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& StdColorNameTable()
{
  static REnumNameTableOf<StdColorCount> table(StdColorNames);
  return table;
}

RString StdColorName(RStdColor value)
{
  return RString(StdColorNames[value]);
}

RStdColor ParseStdColor(const RString& text)
{
  return static_cast<RStdColor>(StdColorNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& StdValueNameTable()
{
  static REnumNameTableOf<StdValueCount> table(StdValueNames);
  return table;
}

RString StdValueName(RStdValue value)
{
  return RString(StdValueNames[value]);
}

RStdValue ParseStdValue(const RString& text)
{
  return static_cast<RStdValue>(StdValueNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& BitmapFillNameTable()
{
  static REnumNameTableOf<BitmapFillCount> table(BitmapFillNames);
  return table;
}

RString BitmapFillName(RBitmapFill value)
{
  return RString(BitmapFillNames[value]);
}

RBitmapFill ParseBitmapFill(const RString& text)
{
  return static_cast<RBitmapFill>(BitmapFillNameTable().Parse(text, 0, "Invalid RBitmapFill identifier to parse ({0})."));
}

REnumNameTable& ColorOpNameTable()
{
  static REnumNameTableOf<ColorOpCount> table(ColorOpNames);
  return table;
}

RString ColorOpName(RColorOp value)
{
  return RString(ColorOpNames[value]);
}

RColorOp ParseColorOp(const RString& text)
{
  return static_cast<RColorOp>(ColorOpNameTable().Parse(text, 1, "Invalid RColorOp identifier to parse ({0})."));
}

REnumNameTable& EditorModeNameTable()
{
  static REnumNameTableOf<EditorModeCount> table(EditorModeNames);
  return table;
}

RString EditorModeName(REditorMode value)
{
  return RString(EditorModeNames[value]);
}

REditorMode ParseEditorMode(const RString& text)
{
  return static_cast<REditorMode>(EditorModeNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& EnvelopeCurveTypeNameTable()
{
  static REnumNameTableOf<EnvelopeCurveTypeCount> table(EnvelopeCurveTypeNames);
  return table;
}

RString EnvelopeCurveTypeName(REnvelopeCurveType value)
{
  return RString(EnvelopeCurveTypeNames[value]);
}

REnvelopeCurveType ParseEnvelopeCurveType(const RString& text)
{
  return static_cast<REnvelopeCurveType>(EnvelopeCurveTypeNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& EnvelopeSmoothingTypeNameTable()
{
  static REnumNameTableOf<EnvelopeSmoothingTypeCount> table(EnvelopeSmoothingTypeNames);
  return table;
}

RString EnvelopeSmoothingTypeName(REnvelopeSmoothingType value)
{
  return RString(EnvelopeSmoothingTypeNames[value]);
}

REnvelopeSmoothingType ParseEnvelopeSmoothingType(const RString& text)
{
  return static_cast<REnvelopeSmoothingType>(EnvelopeSmoothingTypeNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& SignalGeneratorModeNameTable()
{
  static REnumNameTableOf<SignalGeneratorModeCount> table(SignalGeneratorModeNames);
  return table;
}

RString SignalGeneratorModeName(RSignalGeneratorMode value)
{
  return RString(SignalGeneratorModeNames[value]);
}

RSignalGeneratorMode ParseSignalGeneratorMode(const RString& text)
{
  return static_cast<RSignalGeneratorMode>(SignalGeneratorModeNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& RangeModeNameTable()
{
  static REnumNameTableOf<RangeModeCount> table(RangeModeNames);
  return table;
}

RString RangeModeName(RRangeMode value)
{
  return RString(RangeModeNames[value]);
}

RRangeMode ParseRangeMode(const RString& text)
{
  return static_cast<RRangeMode>(RangeModeNameTable().Parse(text, 0, nullptr));
}

REnumNameTable& NoteControllerModeNameTable()
{
  static REnumNameTableOf<NoteControllerModeCount> table(NoteControllerModeNames);
  return table;
}

RString NoteControllerModeName(RNoteControllerMode value)
{
  return RString(NoteControllerModeNames[value]);
}

RNoteControllerMode ParseNoteControllerMode(const RString& text)
{
  return static_cast<RNoteControllerMode>(NoteControllerModeNameTable().Parse(text, 0, nullptr));
}
