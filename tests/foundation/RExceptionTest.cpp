#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/RException.h"
#include "foundation/RExceptionReporter.h"
#include "foundation/RFormatter.h"
#include "foundation/RTranslate.h"
#include "support/RStringPrint.h"

namespace
{
std::vector<RString> reports;

void Record(const RString& text)
{
  reports.push_back(text);
}

class ExceptionReporter : public ::testing::Test
{
protected:
  void SetUp() override
  {
    reports.clear();
    SetSystemExceptionObserver(&Record);
  }
  void TearDown() override { SetSystemExceptionObserver(nullptr); }
};

TEST(RException, CarriesSourceMessageAndCode)
{
  try
  {
    throw RException(RString(), Translate("Out of memory."), 0);
  }
  catch (const RException& e)
  {
    EXPECT_TRUE(e.GetSource().IsEmpty());
    EXPECT_EQ(e.GetMessage(), "Out of memory.");
    EXPECT_EQ(e.GetCode(), RException::General);
  }
  RException withSource("RFileStream", "Could not perform file seek.", RException::DataError);
  EXPECT_EQ(withSource.GetSource(), "RFileStream");
  EXPECT_EQ(withSource.GetCode(), 256);
  RException general("Invalid datetime format.");
  EXPECT_EQ(general.GetCode(), 0);
  EXPECT_TRUE(general.GetSource().IsEmpty());
}

TEST(RException, FormattedMessageTravelsWithItsCode)
{
  try
  {
    throw RException(RString(),
                     RFormatter(Translate("Service \"{0}\" is not implemented.")).ArgString("Truncate").GetResult(),
                     RException::NotImplemented);
  }
  catch (const RException& e)
  {
    EXPECT_EQ(e.GetMessage(), "Service \"Truncate\" is not implemented.");
    EXPECT_EQ(e.GetCode(), 1);
  }
}

TEST(RException, CopiesShareTheirTexts)
{
  RString message = RString::FromText("No more data in source stream.");
  RString source = RString::FromText("stream");
  RException original(source, message, RException::DataError);
  RException copy(original);
  EXPECT_EQ(copy.GetMessage(), original.GetMessage());
  EXPECT_EQ(copy.GetMessage().GetData(), message.GetData());
  EXPECT_EQ(copy.GetSource().GetData(), source.GetData());
  EXPECT_EQ(message.GetReferenceCount(), 3);
  EXPECT_EQ(copy.GetCode(), 256);

  RException assigned("other", RException::HttpError);
  assigned = copy;
  EXPECT_EQ(assigned.GetMessage().GetData(), message.GetData());
  EXPECT_EQ(assigned.GetCode(), 256);
  EXPECT_EQ(message.GetReferenceCount(), 4);
}

struct Thrower
{
  const char* name;
  std::function<void()> raise;
  bool reported;
};

TEST_F(ExceptionReporter, GuardedCallReturnsDefaultResult)
{
  const Thrower throwers[] = {
    {"RException", [] { throw RException(RString(), "Index out of range.", 0); }, false},
    {"runtime_error", [] { throw std::runtime_error("boom"); }, true},
    {"bad_alloc", [] { throw std::bad_alloc(); }, true},
    {"int", [] { throw 42; }, true},
  };
  for (const Thrower& t : throwers)
  {
    reports.clear();
    float result = GuardedCall("RAudioPluginVSTAdapter::getParameter", 0.0f, [&]() -> float {
      t.raise();
      return 0.75f;
    });
    EXPECT_EQ(result, 0.0f) << t.name;
    if (t.reported)
    {
      ASSERT_EQ(reports.size(), 1u) << t.name;
      EXPECT_EQ(reports[0], "SYSTEM EXCEPTION! RAudioPluginVSTAdapter::getParameter") << t.name;
    }
    else
      EXPECT_TRUE(reports.empty()) << t.name;
  }
}

TEST_F(ExceptionReporter, GuardedCallPassesResultThrough)
{
  EXPECT_EQ(GuardedCall("RAudioPlugin::GetParameterName", RString(), [] { return RString("Delay"); }), "Delay");
  EXPECT_EQ(GuardedCall("RAudioPlugin::GetParameterID", int32_t(-1), [] { return 7; }), 7);
  EXPECT_TRUE(reports.empty());
}

TEST_F(ExceptionReporter, GuardedStepLetsTheRestRun)
{
  // As in a destructor whose thread-stopping step throws: everything after it still runs.
  std::vector<std::string> done;
  auto destroy = [&](std::function<void()> stop) {
    GuardedStep("Destroying invalidator thread", [&] {
      stop();
      done.push_back("stopped");
    });
    done.push_back("released");
  };
  destroy([] { throw RException(RString(), "Could not acquire emulated synchronization object.", 0); });
  destroy([] { throw std::logic_error("fault"); });
  destroy([] {});
  EXPECT_EQ(done, (std::vector<std::string>{"released", "released", "stopped", "released"}));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "SYSTEM EXCEPTION! Destroying invalidator thread");
}

TEST(ReportSystemException, DiscardsTextWithoutObserver)
{
  SetSystemExceptionObserver(nullptr);
  ReportSystemException("SYSTEM EXCEPTION! RThreadProc");
  ReportUnknownException(nullptr);
  EXPECT_EQ(GuardedCall("RThreadProc", false, []() -> bool { throw 1; }), false);
}
}  // namespace
