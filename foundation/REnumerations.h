#pragma once

#include <cstdint>

#include "foundation/REnumNameTable.h"
#include "foundation/RString.h"
#include "foundation/RThread.h"

// The enumerations written to and read from XML by their identifier texts, with their
// value-to-name and parse functions. Names borrow constant texts; no range test.
// Parses ignore ASCII case; an empty text gives the default, an unknown one 0 (RAlignment,
// RBitmapFill and RColorOp throw). [any thread]

class RLocale
{
public:
  enum Language : int32_t
  {
    LanguageDefault = 0,
    LanguageC,
    // ... the languages in name-table order
  };
  enum Country : int32_t
  {
    CountryDefault = 0,
    // ... the countries in name-table order
  };
};

enum RHorizontalObjectLayout : int32_t
{
  HorizontalLayoutLeft = 0,
  HorizontalLayoutCenter,
  HorizontalLayoutRight,
};

enum RVerticalObjectLayout : int32_t
{
  VerticalLayoutTop = 0,
  VerticalLayoutCenter,
  VerticalLayoutBottom,
};

enum RAlignment : uint8_t
{
  AlignCenterCenter = 0,
  AlignLeftCenter,
  AlignRightCenter,
  AlignYyy,
  AlignCenterTop,
  AlignLeftTop,
  AlignRightTop,
  AlignXxx,
  AlignCenterBottom,
  AlignLeftBottom,
  AlignRightBottom,
};

enum RControlType : int32_t
{
  ControlTypeEmpty = 0,
  ControlTypeNobackground,
  ControlTypeWindow,
  ControlTypePanel,
  ControlTypeControl,
  ControlTypeStatic,
  ControlTypeButton,
  ControlTypeCaptionbutton,
  ControlTypeCheckbox,
  ControlTypeTracker,
  ControlTypeRotator,
  ControlTypeKnob,
  ControlTypeHscrollbar,
  ControlTypeVscrollbar,
  ControlTypeEdit,
  ControlTypeSwitcher,
  ControlTypeProgressbar,
  ControlTypeListbox,
  ControlTypeTreecontrol,
  ControlTypeTabset,
  ControlTypeMenu,
  ControlTypeMenubar,
};

enum RCaptionType : int32_t
{
  CaptionNone = 0,
  CaptionSmall,
  CaptionNormal,
  CaptionLarge,
};

enum RModalValue : int32_t
{
  ModalNone = 0,
  ModalOk,
  ModalCancel,
  ModalYes,
  ModalNo,
};

enum RCheckBoxState : int32_t
{
  CheckBoxOff = 0,
  CheckBoxOn,
  CheckBoxGrayed,
};

enum RStdIcon : int32_t
{
  StdIconLeft = 0,
  StdIconRight,
  StdIconUp,
  StdIconDown,
  StdIconAdd,
  StdIconDelete,
  StdIconMoveup,
  StdIconMovedown,
  StdIconDuplicate,
  StdIconReport,
  StdIconList,
  StdIconEye,
  StdIconPlus,
  StdIconMinus,
  StdIconMul,
  StdIconDiv,
  StdIconClose,
  StdIconMaximize,
  StdIconUnmaximize,
  StdIconMinimize,
  StdIconHelp,
  StdIconCollapse,
  StdIconLoad,
  StdIconSave,
  StdIconSaveas,
  StdIconDeletefile,
  StdIconDirectory,
  StdIconDirectoryup,
  StdIconCancel,
  StdIconOk,
  StdIconDefault,
  StdIconEnable,
  StdIconPencil,
  StdIconSelector,
  StdIconEraser,
  StdIconArrow,
  StdIconClipboardcopy,
  StdIconClipboardpaste,
  StdIconProcess,
  StdIconPlay,
  StdIconPause,
  StdIconZoomin,
  StdIconZoomout,
  StdIconZoomdefault,
  StdIconBullet1,
  StdIconBullet2,
  StdIconBullet3,
  StdIconCheckboxoff,
  StdIconCheckboxon,
  StdIconCheckboxgrayed,
  StdIconWww,
  StdIconMail,
  StdIconPhone,
};

enum RStdBitmap : int32_t
{
  StdBitmapYes = 0,
  StdBitmapNo,
  StdBitmapNotice,
  StdBitmapQuestion,
  StdBitmapExclamation,
};

enum RStdCursor : int32_t
{
  StdCursorArrow = 0,
  StdCursorWait,
  StdCursorCross,
  StdCursorIbeam,
  StdCursorLink,
  StdCursorNo,
  StdCursorPen,
  StdCursorEraser,
  StdCursorSelection,
  StdCursorMove,
  StdCursorSize,
  StdCursorArrowud,
  StdCursorArrowlr,
  StdCursorHollow,
};

enum RStdFont : int32_t
{
  StdFontNormal = 0,
  StdFontBold,
  StdFontItalic,
  StdFontSmall,
  StdFontLarge1,
  StdFontLarge2,
  StdFontLarge3,
  StdFontLarge4,
};

enum RStdColor : int32_t
{
  StdColorText = 0,
  StdColorShape,
  StdColorHighlight,
  StdColorLight,
  StdColorDark,
  StdColorRed,
  StdColorGreen,
  StdColorBlue,
};

enum RStdValue : int32_t
{
  StdValueDeflayoutspace = 0,
  StdValueScrollerlayoutspace,
  StdValueXspaceinrcontent,
  StdValueYspaceinrcontent,
  StdValueXborderinrcontent,
  StdValueYborderinrcontent,
  StdValueDefaultlistboxitemheight,
  StdValueListboxitemcheckboxsize,
  StdValueDefaulttreeitemheight,
  StdValueTreeitemcheckboxsize,
  StdValueAlphaenabled,
  StdValueAlphadisabled,
  StdValueTabsetleftsize,
  StdValueTabsetrightsize,
  StdValueTabsetoverlapsize,
  StdValueMenubarleftsize,
  StdValueMenubarrightsize,
  StdValueMenubaroverlapsize,
  StdValueCheckboxiconsize,
  StdValueMaxstdiconsizex,
  StdValueMaxstdiconsizey,
  StdValueMaxstdbitmapsizex,
  StdValueMaxstdbitmapsizey,
  StdValueHsplittersize,
  StdValueVsplittersize,
  StdValueWindowbordersizex,
  StdValueWindowbordersizey,
};

enum RBitmapFill : uint8_t
{
  BitmapFillStretch = 0,
  BitmapFillHPattern,
  BitmapFillVPattern,
  BitmapFillPattern,
};

enum RColorOp : int32_t
{
  ColorOpNone = 0,
  ColorOpAlphablend,
  ColorOpModulate,
  ColorOpCopy,
  ColorOpOverlay,
  ColorOpColor,
  ColorOpInvert,
  ColorOpAdd,
  ColorOpSubtract,
  ColorOpLighten,
  ColorOpDarken,
  ColorOpDifference,
  ColorOpIncContrast,
  ColorOpDecContrast,
  ColorOpLightenByContrast,
  ColorOpDarkenByContrast,
  ColorOpAddAndOverflow,
};

enum REditorMode : int32_t
{
  EditorModeSliders = 0,
  EditorModeKnobs,
  EditorModeButtons,
};

enum REnvelopeCurveType : int32_t
{
  CurveTypeMode1 = 0,
  CurveTypeMode2,
  CurveTypeMode3,
  CurveTypeFree1,
  CurveTypeDouble1,
  CurveTypeSmooth1,
  CurveTypeSmooth2,
  CurveTypeStairs,
  CurveTypePulses,
  CurveTypeSaw,
  CurveTypeTriangles,
  CurveTypeSines,
};

enum REnvelopeSmoothingType : int32_t
{
  SmoothingMode1 = 0,
  SmoothingMode2,
};

enum RSignalGeneratorMode : int32_t
{
  SignalGeneratorModeNormal = 0,
  SignalGeneratorModeHarmonics,
};

enum RRangeMode : int32_t
{
  RangeModeUpAndDown = 0,
  RangeModeFullRange,
  RangeModeUpOnly,
  RangeModeDownOnly,
  RangeModeInterval,
};

enum RNoteControllerMode : int32_t
{
  NoteControllerLinear = 0,
  NoteControllerLogarithmic,
  NoteControllerOnOff,
  NoteControllerOnOffAllOctaves,
  NoteControllerSwitch,
  NoteControllerSwitchAllOctaves,
};

// Per-enumeration functions: <Stem>Name, Parse<Stem> and the table behind the parse.
constexpr int32_t ThreadPriorityCount = 7;
RString ThreadPriorityName(RThread::Priority value);
RThread::Priority ParseThreadPriority(const RString& text);
REnumNameTable& ThreadPriorityNameTable();

constexpr int32_t LanguageCount = 142;
RString LanguageName(RLocale::Language value);
RLocale::Language ParseLanguage(const RString& text);
REnumNameTable& LanguageNameTable();

constexpr int32_t CountryCount = 241;
RString CountryName(RLocale::Country value);
RLocale::Country ParseCountry(const RString& text);
REnumNameTable& CountryNameTable();

constexpr int32_t HorizontalObjectLayoutCount = 3;
RString HorizontalObjectLayoutName(RHorizontalObjectLayout value);
RHorizontalObjectLayout ParseHorizontalObjectLayout(const RString& text);
REnumNameTable& HorizontalObjectLayoutNameTable();

constexpr int32_t VerticalObjectLayoutCount = 3;
RString VerticalObjectLayoutName(RVerticalObjectLayout value);
RVerticalObjectLayout ParseVerticalObjectLayout(const RString& text);
REnumNameTable& VerticalObjectLayoutNameTable();

constexpr int32_t AlignmentCount = 11;
RString AlignmentName(RAlignment value);
RAlignment ParseAlignment(const RString& text);
REnumNameTable& AlignmentNameTable();

constexpr int32_t ControlTypeCount = 22;
RString ControlTypeName(RControlType value);
RControlType ParseControlType(const RString& text);
REnumNameTable& ControlTypeNameTable();

constexpr int32_t CaptionTypeCount = 4;
RString CaptionTypeName(RCaptionType value);
RCaptionType ParseCaptionType(const RString& text);
REnumNameTable& CaptionTypeNameTable();

constexpr int32_t ModalValueCount = 5;
RString ModalValueName(RModalValue value);
RModalValue ParseModalValue(const RString& text);
REnumNameTable& ModalValueNameTable();

constexpr int32_t CheckBoxStateCount = 3;
RString CheckBoxStateName(RCheckBoxState value);
RCheckBoxState ParseCheckBoxState(const RString& text);
REnumNameTable& CheckBoxStateNameTable();

constexpr int32_t StdIconCount = 53;
RString StdIconName(RStdIcon value);
RStdIcon ParseStdIcon(const RString& text);
REnumNameTable& StdIconNameTable();

constexpr int32_t StdBitmapCount = 5;
RString StdBitmapName(RStdBitmap value);
RStdBitmap ParseStdBitmap(const RString& text);
REnumNameTable& StdBitmapNameTable();

constexpr int32_t StdCursorCount = 14;
RString StdCursorName(RStdCursor value);
RStdCursor ParseStdCursor(const RString& text);
REnumNameTable& StdCursorNameTable();

constexpr int32_t StdFontCount = 8;
RString StdFontName(RStdFont value);
RStdFont ParseStdFont(const RString& text);
REnumNameTable& StdFontNameTable();

constexpr int32_t StdColorCount = 8;
RString StdColorName(RStdColor value);
RStdColor ParseStdColor(const RString& text);
REnumNameTable& StdColorNameTable();

constexpr int32_t StdValueCount = 27;
RString StdValueName(RStdValue value);
RStdValue ParseStdValue(const RString& text);
REnumNameTable& StdValueNameTable();

constexpr int32_t BitmapFillCount = 4;
RString BitmapFillName(RBitmapFill value);
RBitmapFill ParseBitmapFill(const RString& text);
REnumNameTable& BitmapFillNameTable();

constexpr int32_t ColorOpCount = 17;
RString ColorOpName(RColorOp value);
RColorOp ParseColorOp(const RString& text);
REnumNameTable& ColorOpNameTable();

constexpr int32_t EditorModeCount = 3;
RString EditorModeName(REditorMode value);
REditorMode ParseEditorMode(const RString& text);
REnumNameTable& EditorModeNameTable();

constexpr int32_t EnvelopeCurveTypeCount = 12;
RString EnvelopeCurveTypeName(REnvelopeCurveType value);
REnvelopeCurveType ParseEnvelopeCurveType(const RString& text);
REnumNameTable& EnvelopeCurveTypeNameTable();

constexpr int32_t EnvelopeSmoothingTypeCount = 2;
RString EnvelopeSmoothingTypeName(REnvelopeSmoothingType value);
REnvelopeSmoothingType ParseEnvelopeSmoothingType(const RString& text);
REnumNameTable& EnvelopeSmoothingTypeNameTable();

constexpr int32_t SignalGeneratorModeCount = 2;
RString SignalGeneratorModeName(RSignalGeneratorMode value);
RSignalGeneratorMode ParseSignalGeneratorMode(const RString& text);
REnumNameTable& SignalGeneratorModeNameTable();

constexpr int32_t RangeModeCount = 5;
RString RangeModeName(RRangeMode value);
RRangeMode ParseRangeMode(const RString& text);
REnumNameTable& RangeModeNameTable();

constexpr int32_t NoteControllerModeCount = 6;
RString NoteControllerModeName(RNoteControllerMode value);
RNoteControllerMode ParseNoteControllerMode(const RString& text);
REnumNameTable& NoteControllerModeNameTable();

// Compile-time access to an enumeration's names, for the enumerated value kind.
template <class E>
struct REnumTraits;

template <>
struct REnumTraits<RThread::Priority>
{
  static constexpr int32_t Count = ThreadPriorityCount;
  static RString Name(RThread::Priority value) { return ThreadPriorityName(value); }
  static RThread::Priority Parse(const RString& text) { return ParseThreadPriority(text); }
};

template <>
struct REnumTraits<RLocale::Language>
{
  static constexpr int32_t Count = LanguageCount;
  static RString Name(RLocale::Language value) { return LanguageName(value); }
  static RLocale::Language Parse(const RString& text) { return ParseLanguage(text); }
};

template <>
struct REnumTraits<RLocale::Country>
{
  static constexpr int32_t Count = CountryCount;
  static RString Name(RLocale::Country value) { return CountryName(value); }
  static RLocale::Country Parse(const RString& text) { return ParseCountry(text); }
};

template <>
struct REnumTraits<RHorizontalObjectLayout>
{
  static constexpr int32_t Count = HorizontalObjectLayoutCount;
  static RString Name(RHorizontalObjectLayout value) { return HorizontalObjectLayoutName(value); }
  static RHorizontalObjectLayout Parse(const RString& text) { return ParseHorizontalObjectLayout(text); }
};

template <>
struct REnumTraits<RVerticalObjectLayout>
{
  static constexpr int32_t Count = VerticalObjectLayoutCount;
  static RString Name(RVerticalObjectLayout value) { return VerticalObjectLayoutName(value); }
  static RVerticalObjectLayout Parse(const RString& text) { return ParseVerticalObjectLayout(text); }
};

template <>
struct REnumTraits<RAlignment>
{
  static constexpr int32_t Count = AlignmentCount;
  static RString Name(RAlignment value) { return AlignmentName(value); }
  static RAlignment Parse(const RString& text) { return ParseAlignment(text); }
};

template <>
struct REnumTraits<RControlType>
{
  static constexpr int32_t Count = ControlTypeCount;
  static RString Name(RControlType value) { return ControlTypeName(value); }
  static RControlType Parse(const RString& text) { return ParseControlType(text); }
};

template <>
struct REnumTraits<RCaptionType>
{
  static constexpr int32_t Count = CaptionTypeCount;
  static RString Name(RCaptionType value) { return CaptionTypeName(value); }
  static RCaptionType Parse(const RString& text) { return ParseCaptionType(text); }
};

template <>
struct REnumTraits<RModalValue>
{
  static constexpr int32_t Count = ModalValueCount;
  static RString Name(RModalValue value) { return ModalValueName(value); }
  static RModalValue Parse(const RString& text) { return ParseModalValue(text); }
};

template <>
struct REnumTraits<RCheckBoxState>
{
  static constexpr int32_t Count = CheckBoxStateCount;
  static RString Name(RCheckBoxState value) { return CheckBoxStateName(value); }
  static RCheckBoxState Parse(const RString& text) { return ParseCheckBoxState(text); }
};

template <>
struct REnumTraits<RStdIcon>
{
  static constexpr int32_t Count = StdIconCount;
  static RString Name(RStdIcon value) { return StdIconName(value); }
  static RStdIcon Parse(const RString& text) { return ParseStdIcon(text); }
};

template <>
struct REnumTraits<RStdBitmap>
{
  static constexpr int32_t Count = StdBitmapCount;
  static RString Name(RStdBitmap value) { return StdBitmapName(value); }
  static RStdBitmap Parse(const RString& text) { return ParseStdBitmap(text); }
};

template <>
struct REnumTraits<RStdCursor>
{
  static constexpr int32_t Count = StdCursorCount;
  static RString Name(RStdCursor value) { return StdCursorName(value); }
  static RStdCursor Parse(const RString& text) { return ParseStdCursor(text); }
};

template <>
struct REnumTraits<RStdFont>
{
  static constexpr int32_t Count = StdFontCount;
  static RString Name(RStdFont value) { return StdFontName(value); }
  static RStdFont Parse(const RString& text) { return ParseStdFont(text); }
};

template <>
struct REnumTraits<RStdColor>
{
  static constexpr int32_t Count = StdColorCount;
  static RString Name(RStdColor value) { return StdColorName(value); }
  static RStdColor Parse(const RString& text) { return ParseStdColor(text); }
};

template <>
struct REnumTraits<RStdValue>
{
  static constexpr int32_t Count = StdValueCount;
  static RString Name(RStdValue value) { return StdValueName(value); }
  static RStdValue Parse(const RString& text) { return ParseStdValue(text); }
};

template <>
struct REnumTraits<RBitmapFill>
{
  static constexpr int32_t Count = BitmapFillCount;
  static RString Name(RBitmapFill value) { return BitmapFillName(value); }
  static RBitmapFill Parse(const RString& text) { return ParseBitmapFill(text); }
};

template <>
struct REnumTraits<RColorOp>
{
  static constexpr int32_t Count = ColorOpCount;
  static RString Name(RColorOp value) { return ColorOpName(value); }
  static RColorOp Parse(const RString& text) { return ParseColorOp(text); }
};

template <>
struct REnumTraits<REditorMode>
{
  static constexpr int32_t Count = EditorModeCount;
  static RString Name(REditorMode value) { return EditorModeName(value); }
  static REditorMode Parse(const RString& text) { return ParseEditorMode(text); }
};

template <>
struct REnumTraits<REnvelopeCurveType>
{
  static constexpr int32_t Count = EnvelopeCurveTypeCount;
  static RString Name(REnvelopeCurveType value) { return EnvelopeCurveTypeName(value); }
  static REnvelopeCurveType Parse(const RString& text) { return ParseEnvelopeCurveType(text); }
};

template <>
struct REnumTraits<REnvelopeSmoothingType>
{
  static constexpr int32_t Count = EnvelopeSmoothingTypeCount;
  static RString Name(REnvelopeSmoothingType value) { return EnvelopeSmoothingTypeName(value); }
  static REnvelopeSmoothingType Parse(const RString& text) { return ParseEnvelopeSmoothingType(text); }
};

template <>
struct REnumTraits<RSignalGeneratorMode>
{
  static constexpr int32_t Count = SignalGeneratorModeCount;
  static RString Name(RSignalGeneratorMode value) { return SignalGeneratorModeName(value); }
  static RSignalGeneratorMode Parse(const RString& text) { return ParseSignalGeneratorMode(text); }
};

template <>
struct REnumTraits<RRangeMode>
{
  static constexpr int32_t Count = RangeModeCount;
  static RString Name(RRangeMode value) { return RangeModeName(value); }
  static RRangeMode Parse(const RString& text) { return ParseRangeMode(text); }
};

template <>
struct REnumTraits<RNoteControllerMode>
{
  static constexpr int32_t Count = NoteControllerModeCount;
  static RString Name(RNoteControllerMode value) { return NoteControllerModeName(value); }
  static RNoteControllerMode Parse(const RString& text) { return ParseNoteControllerMode(text); }
};
