#pragma once

#include <cstdint>

#include "foundation/RString.h"

class RFont;

// Word-wrapped lines of a text in an inclusive rectangle, measured with one font. It holds
// the current line only; each line is measured again when it is drawn. [GUI thread]
class RTextLayout
{
public:
  // The text being laid out; position is the next character to read.
  struct Source
  {
    RString text;
    RFont* font = nullptr;  // not owned
    int32_t position = 0;
  };

  // Text flags.
  enum : uint8_t
  {
    CenterLines = 1,
    RightLines = 2,
    Justify = 3,
    BottomBlock = 4,
    CenterBlock = 8,
    SingleLine = 16
  };

  // Measures the whole text, places the block and the first line.
  void Init(int32_t left, int32_t top, int32_t right, int32_t bottom, Source* source, uint8_t flags);
  // Measures the line that starts at the source's position.
  void MeasureLine();
  // Positions the measured line and moves on to the next one.
  void PlaceLine();

  // Total height at the width; the widest line goes to maxWidth when given.
  static int32_t MeasureHeight(Source& source, int32_t width, int32_t* maxWidth, uint8_t flags);
  // The narrowest width the text can take.
  static int32_t MeasureMinWidth(Source& source, uint8_t flags);
  // The narrowest layout width whose total height stays within the height.
  static int32_t MeasureWidthForHeight(Source& source, int32_t height, uint8_t flags);

  int32_t x = 0;
  int32_t y = 0;
  int32_t ascent = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t filled = 0;
  int32_t drawCount = 0;
  int32_t length = 0;
  uint8_t endedByLineFeed = 0;
  uint8_t endsText = 0;
  Source* source = nullptr;
  int32_t blanks = 0;
  int32_t remainder = 0;
  int32_t perCharExtra = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = -1;
  int32_t bottom = -1;
  int32_t nextY = 0;
  int32_t rectangleWidth = 0;
  int32_t rectangleHeight = 0;
  int32_t nextStart = 0;
  int32_t totalHeight = 0;
  int32_t maximalWidth = 0;
  int32_t lineCount = 0;
  int32_t lineIndex = 0;
  uint8_t flags = 0;

private:
  void MeasureSingleLine();
};

// Width of the widest run of printing characters (codes above 32); leaves the source's
// position at the end of the text.
int32_t GetWidestWordWidth(RTextLayout::Source& source);
