/*
 * Damages a few well-formed markup seeds at random and runs each result through the whole life of
 * a document: parsing, painting, the measuring calls, cloning and painting the clone. Parsing may
 * throw, and the document is then used in the state the parser left it. Each of the 2000 rounds
 * draws its markup and box from one seeded generator, so a failure can be repeated. The slowest
 * round is recorded and printed without being judged.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "dialogs/richtext/RSTML.h"
#include "foundation/RException.h"
#include "support/SeededRandom.h"
#include "tests/dialogs/RichTextTestSupport.h"

// Bounded random markup: every failure is an RException, and whatever parses measures, lays
// out, paints and copies without harm.
namespace
{
class MarkupMutator : public SeededRandom
{
public:
  using SeededRandom::SeededRandom;

  std::string Mutate(std::string text)
  {
    static const char* const pieces[] = {
      "<b>", "</b>", "<i>", "</l4>", "<cred>", "</cgreen>", "<ci>", "</ci>", "<alpha value=9>", "</alpha>",
      "<center>", "</justify>", "<p fill=80808080 invert=1>", "</p>", "<p singleline=1>", "<tr height=100%>",
      "</tr>", "<td width=30% autosize=1 border=3>", "<td width=MaxStdIconSizeX padding=-5>", "</td>",
      "<li size=1>", "</li>", "<img icon=right>", "<img number=0 width=200% height=-3>", "<img id=abcd>",
      "<hline size=40 hspace=-9>", "<rectangle width=150% color=ff0000>", "<indicator min=1 max=1 value=9>",
      "<tagset name=t>", "</tagset>", "<t>", "</t>", "&#10;", "&amp;", "word ", " ", "<!-- x -->", "<", ">",
      "\"", "/", "=", "<td cellspaces=99999 padding=40000>", "<tr border=999999>", "<tr><td autosize=1>"};
    const size_t steps = 1 + Below(6);
    for (size_t s = 0; s < steps; ++s)
    {
      // One past the last byte is a possible position, so a step can also append. It is drawn anew
      // in each step because the length of the text changes.
      const size_t at = Below(text.size() + 1);
      switch (Below(5))
      {
        case 0:
          // The remainder brings a position at the end back to byte 0, and an empty text has no
          // byte to change. The new byte can be zero, which ends the markup early where it is
          // handed on through c_str().
          if (!text.empty())
            text[at % text.size()] = static_cast<char>(Next());
          break;
        case 1:
          text.erase(at, Below(12));
          break;
        case 2:
          // substr makes a copy first, so a part of the text can be inserted into the text itself.
          text.insert(at, text.substr(Below(text.size() + 1), Below(40)));
          break;
        // Cases 3 and 4 both land here, so about two steps in five insert a tag or fragment.
        default:
          text.insert(at, pieces[Below(sizeof pieces / sizeof pieces[0])]);
          break;
      }
    }
    return text.size() > 4000 ? text.substr(0, 4000) : text;
  }
};
}  // namespace

TEST(RSTMLFuzz, RandomMarkupParsesOrThrowsAndAlwaysPaints)
{
  const std::string seeds[] = {
    "<tagset name=\"name\"><b><cred></tagset><name>Meters</name> show <i>levels</i>.",
    "<tr padding=0 cellspaces=0 height=100%><td valign=center width=MaxStdIconSizeX fillalpha=50 padding=3>x</td>"
    "<td valign=center>y</td></tr>",
    "<li>one</li><li>two</li><hline><justify>a b c d e f g h&#10;i</justify>",
    "<center invert=1 singleline=1><l2>Title</l2></center><rectangle><indicator value=0.3 middle=0.5>",
  };
  RBitmap target;
  target.Create(160, 120);
  RichTextDrawer drawer(&target);
  const uint32_t fuzzSeed = FuzzSeed(20261227);  // fixed unless the environment names a seed
  std::chrono::steady_clock::duration slowest{};
  std::string slowestMarkup;
  for (int32_t round = 0; round < 2000; ++round)
  {
    // The generator is seeded from the run's seed and the round number, so a round does not depend
    // on those before it. The order of the draws matters: one more draw in between changes the box
    // that follows.
    MarkupMutator random(RoundSeed(fuzzSeed, uint32_t(round)));
    const std::string markup = random.Mutate(seeds[random.Below(4)]);
    const auto start = std::chrono::steady_clock::now();
    RSTML document;
    // Only RException counts as an orderly refusal; another exception leaves the test body and
    // fails the test.
    try
    {
      document.SetText(RString::FromText(markup.c_str()));
    }
    catch (const RException&)
    {
      // a malformed text: what was parsed before stays and is shown below
    }
    // Widths run from -20 to 179 and heights from -20 to 139, so reversed rectangles are drawn as
    // well.
    const int32_t width = int32_t(random.Below(200)) - 20;
    const int32_t height = int32_t(random.Below(160)) - 20;
    document.Draw(drawer, 0, 0, width, height, random.Below(2) == 1, -1, RColor(0, 0, 0, 0));
    int32_t used = 0;
    EXPECT_GE(document.GetHeightForWidth(drawer, width, &used, -1), 0) << markup;
    document.GetWidthForHeight(drawer, height, -1);
    document.MeasureMinimumWidth(drawer, -1);
    document.MeasureUnwrappedHeight(drawer, -1);
    std::unique_ptr<RRichTextDocument> copy(document.CloneDocument());
    copy->Draw(drawer, RRectangle{0, 0, 159, 119}, false, 4, RColor(1, 2, 3, 255));
    if (std::chrono::steady_clock::now() - start > slowest)
    {
      slowest = std::chrono::steady_clock::now() - start;
      slowestMarkup = markup;
    }
  }
  // The figure of a run, for longer searches with other seeds; not a bound of the test.
  const auto milliseconds = std::chrono::duration_cast<std::chrono::microseconds>(slowest).count() / 1000.0;
  RecordProperty("slowest_input_ms", std::to_string(milliseconds));
  std::printf("slowest input: %.2f ms, %zu bytes\n", milliseconds, slowestMarkup.size());
}
