#pragma once

#include <cstdint>

#include "foundation/REnumerations.h"
#include "graphics/bitmap/RBitmap.h"
#include "graphics/font/RFont.h"
#include "graphics/gdi/RCursor.h"
#include "io/RResourceContainer.h"
#include "windowing/control/RStyle.h"

class RModule;

// A style whose resources, values and per-kind sizes come from a definition (a resource
// container whose index holds the definition's XML and whose data holds the images and
// font files). Metrics rest on the caption height and the border widths that a derived
// style gives; drawing is left to it. [GUI thread]
class RBaseStyle : public RStyle
{
public:
  // Tag under which a cursor keeps its standard cursor value.
  static constexpr uint32_t CursorValueTag = 0x69726353;  // 'Scri'

  // The legal line of this system's styles (RStyleInfo's notice).
  static constexpr const char* Notice = "Kelvane interface style; its pictures are drawn by Kelvane's own code. "
                                        "The licence of the embedded fonts is the resource \"fontlicence\".";

  RBaseStyle();
  ~RBaseStyle() override;

  // The loaded definition; throws "Style resources have not been loaded." without one.
  RResourceContainer& GetResources();
  bool HasDefinition() const { return resources != nullptr; }

  // Reads the built-in definition: the module's "rstyle" resource, else "rstyle.rrf"
  // beside the module's file. Throws "No style definition has been found." when neither
  // exists. The process's current folder is never searched: a definition found there
  // would be untrusted input.
  void LoadDefaultDefinition(RModule* module);
  // Reads the definition's values into the style (what Init does after loading).
  void ReadDefinition();
  // The image resource id into the bitmap (1 x 1 transparent when absent), resized by the
  // resize factors when scale is set and the factors ask for it. The pictures of one reading
  // of the definition hold at most MaxDefinitionPixels together, as loaded and as resized;
  // more throws "Invalid file contents. The pictures of the style are too large.".
  void LoadBitmap(RBitmap& bitmap, const RString& id, bool scale);
  // The shipped styles' pictures hold 0.1 million pixels; this is 16 MB at 32 bits.
  static constexpr int64_t MaxDefinitionPixels = int64_t(1) << 22;

  // The largest font height and width a definition gets, after its resize factors: a line
  // as tall as a large screen. A glyph of it holds about a megabyte, and a font's glyph cache
  // is bounded (RFont::MaxCachedGlyphBytes).
  static constexpr float MaxFontSize = 1024.0f;

  // Set by the layer that has the style configuration windows. [GUI thread]
  static inline bool (*configureBase)(RBaseStyle& style, RControl* owner) = nullptr;

  virtual int32_t GetCaptionHeight(int32_t kind, RCaptionType type, bool thinFrame) = 0;
  virtual void GetBorderSize(int32_t kind, int32_t which, int32_t& x, int32_t& y) = 0;

  void LoadDefinition(RStream& stream) override;
  void SaveDefinition(RStream& stream) override;
  void LoadConfiguration(RXmlItem& configuration) override;
  void StoreConfiguration(RXmlItem& configuration) override;
  void Init(RWindows* windows) override;
  // The configuration window of the layer that has one, run modally; whether it changed the
  // style. Without that layer nothing is shown.
  bool Configure(RControl* owner) override;
  RBitmap* GetStdIcon(int32_t icon, RControl* control, uint8_t state) override;
  RBitmap* GetStdBitmap(int32_t bitmap, RControl* control, uint8_t state) override;
  RFont* GetStdFont(int32_t font, RControl* control, uint8_t state) override;
  RCursor* GetStdCursor(int32_t cursor, RControl* control, uint8_t state) override;
  RColor GetStdColor(int32_t color, RControl* control, uint8_t state) override;
  int32_t GetStdValue(int32_t value) override;
  uint8_t GetAlpha(RControl* control) override;
  void AdjustClientRectangle(RControl* control, RRectangle& rectangle) override;
  int32_t AddFrame(RControl* control, bool vertical, int32_t size) override;
  int32_t SubtractFrame(RControl* control, bool vertical, int32_t size) override;
  void GetControlRectangles(RControl* control, RRectangle& inner, RRectangle& client) override;
  bool HitTest(RControl* control, int32_t x, int32_t y) override;
  bool IsInCaption(RControl* control, int32_t x, int32_t y) override;
  void GetMinimalClientSize(RControl* control, int32_t& width, int32_t& height) override;
  void GetDefaultSize(RControl* control, int32_t& width, int32_t& height) override;
  void GetCaptionSize(RControl* control, int32_t& width, int32_t& height) override;
  RButton* GetSpecialCaptionButton(RControl* control, RCaptionButton* captionButton) override;
  int32_t ScaleX(int32_t value) override;
  int32_t ScaleY(int32_t value) override;
  void GetFrameSize(RControl* control, int32_t clientWidth, int32_t clientHeight, int32_t& width, int32_t& height,
                    int32_t which) override;
  void InitControl(RControl* control) override;
  int32_t PreprocessControlEvent(RControl* control, RSystemEvent* event) override;
  void ReleaseControl(RControl* control) override;

  double GetResizeX() const { return resizeX; }
  double GetResizeY() const { return resizeY; }
  RColor GetMainColor(int32_t index) const { return mainColors[index]; }
  // Main colour 0 to 3 itself, for the controls that edit it in place.
  RColor* GetMainColorAddress(int32_t index) { return &mainColors[index]; }
  RColor GetIconColor() const { return iconColor; }
  RColor GetPlainColor(int32_t color) const { return colors[color]; }
  float GetStateFactor(int32_t bit) const;
  void GetKindDefaultSize(int32_t kind, int32_t& width, int32_t& height) const;
  void GetKindMinimalSize(int32_t kind, int32_t& width, int32_t& height) const;
  int8_t GetKindInvert(int32_t kind) const { return contentRendering[kind].invert; }
  uint8_t GetKindShadowAlpha(int32_t kind) const { return contentRendering[kind].shadowAlpha; }

protected:
  struct Size
  {
    int32_t width = 0;
    int32_t height = 0;
  };
  struct ContentRendering
  {
    int8_t invert = -1;
    uint8_t shadowAlpha = 0;
  };

  // The frame borders of a control for which (0 or 1): the window border when it is
  // flagged for one, else the kind's.
  void GetFrameBorders(RControl* control, int32_t which, int32_t& x, int32_t& y);
  void ReadFont(RXmlItem& fonts, int32_t index);
  void ReadCursor(int32_t index);
  // Charges pixels of a picture to the reading's bound; past it throws.
  void SpendPixels(int64_t pixels);

  RCursor cursors[StdCursorCount];
  RFont fonts[StdFontCount];
  RBitmap icons[StdIconCount];
  RBitmap bitmaps[StdBitmapCount];
  RColor colors[StdColorCount];
  int32_t values[StdValueCount] = {};
  float disabledFactor = 1.0f;
  float focusedFactor = 1.0f;
  float highlightedFactor = 1.0f;
  float clickedFactor = 1.0f;
  RResourceContainer* resources = nullptr;
  int64_t pixelRoom = MaxDefinitionPixels;  // what this reading's pictures may still hold
  RColor mainColors[4];
  RColor iconColor;
  double resizeX = 1.0;
  double resizeY = 1.0;
  Size defaultSizes[ControlTypeCount];
  Size minimalSizes[ControlTypeCount];
  ContentRendering contentRendering[ControlTypeCount];
};
