// Edits in a signal generator editor reach the host through the compound parameters.

#include <algorithm>

#include "ParameterPanelTestSupport.h"
#include "dsp/generator/RSignalGenerator.h"
#include "editor/parameters/RSpecialParameterEditors.h"
#include "graphs/signalgen/RSignalGeneratorEditor.h"
#include "plugin/effect/RSpecialParameters.h"

namespace {

// A minimal product with a single compound parameter. Its description points into the product's
// own members, so the object must stay at one address once constructed.
class GeneratorProduct : public RAudioEffectMultiPlugin<GeneratorProduct>
{
public:
  GeneratorProduct()
  {
    special.kind = ParameterSpecialMainBase::SignalGeneratorWithHarmonics;
    special.name = "LFO";
    special.namePart1 = "LFO";
    special.object = &generator;
    // The description gets the address of the pointer, not an editor. The fixture can therefore
    // set or clear the editor long after the product was built.
    special.editorLink = &editor;
    state.specialDescriptions = &special;
    state.specialCount = 1;
  }
  int32_t PrepareProcessing(int32_t, double) override { return 0; }
  void Process(RProcessingContext*, float**, float**, int32_t) override {}

  RSpecialParameterDescription special;
  RSignalGenerator generator;
  void* editor = nullptr;
};

// The fixture joins a real generator editor to the adapter and puts a recorder in the host's
// place, so a test can fire an editor event and read which parameter indices came out.
class RSpecialParameterEditors : public RWindowSystemTest
{
protected:
  void SetUp() override
  {
    RWindowSystemTest::SetUp();
    RInstallUserInterfaceServices();
    RInstallSpecialParameterEditors();
    adapter = std::make_unique<RAudioEffectPluginToAudioPluginAdapter>();
    adapter->Initialize("Generator Test", "Ostrevo", &GeneratorProduct::Entry, 400, 0);
    ASSERT_NE(adapter->product, nullptr);
    adapter->hostAdapter = &recorder;
    window = std::make_unique<RTestWindow>(40, 40, 500, 400);
    GeneratorProduct& p = *static_cast<GeneratorProduct*>(adapter->product);
    // The editor works directly on the product's generator, so both sides share one state and the
    // editor must not outlive the product.
    editor = new RSignalGeneratorEditor(window.get(), RString("generator"), &p.generator, 0, 0);
    (new RLayoutVertical(window.get()))->AddControl(editor);
    // The link has to be set before the ConnectEditor loop below, which would otherwise run while
    // the product's editor pointer is still null.
    p.editor = editor;
    window->ShowWindow();
    Pump();
    for (int32_t i = 0; i < adapter->adapters.GetCount(); ++i)
      adapter->adapters[i]->ConnectEditor();
  }
  void TearDown() override
  {
    // The link is cleared first so that the product never holds a pointer to a destroyed editor.
    // The window then goes before the adapter, while the generator its editor refers to still
    // exists.
    static_cast<GeneratorProduct*>(adapter->product)->editor = nullptr;
    window.reset();
    adapter.reset();
    // These hooks are static, so they are reset to keep them from reaching into tests that run
    // later in the same process.
    RSpecialParameterHooks::connectEditor = nullptr;
    RSpecialParameterHooks::updateEditor = nullptr;
    RSpecialParameterHooks::notifyEditor = nullptr;
    RSpecialParameterHooks::graphEnvelope = nullptr;
    RWindowSystemTest::TearDown();
  }
  // An unknown name is reported as a failure but does not stop the test, which continues with -1.
  int32_t Index(const std::string& id)
  {
    for (int32_t i = 0; i < adapter->GetParameterCount(); ++i)
      if (Narrow(adapter->GetParameterID(i)) == id)
        return i;
    ADD_FAILURE() << id;
    return -1;
  }
  // Reading also empties the recorder, so a bare call to Sent() discards what was sent so far.
  std::vector<int32_t> Sent()
  {
    std::vector<int32_t> indices;
    for (const auto& s : recorder.sent)
      indices.push_back(s.index);
    recorder.sent.clear();
    return indices;
  }

  std::unique_ptr<RAudioEffectPluginToAudioPluginAdapter> adapter;
  ParameterPanelTest::AutomationRecorder recorder;
  std::unique_ptr<RTestWindow> window;
  RSignalGeneratorEditor* editor = nullptr;
};

TEST_F(RSpecialParameterEditors, EachEditorEventSendsItsValues)
{
  using Item = ROnItemParams<int>;
  // The values event is expected to send four parameters with consecutive indices, starting at
  // Shape.
  const int32_t shape = Index("LFO - LFO - Shape");
  const struct
  {
    const char* what;
    std::function<void()> fire;
    // Order and repetitions count in the comparison: the step shape event must send its one
    // parameter twice. Event items count from zero and parameter names from one, so item 2 is
    // "Value 3".
    std::vector<int32_t> expected;
  } cases[] = {
      {"values", [&] { editor->OnValuesChanged.Send(ROnNotifyParams{nullptr, editor}); },
       {shape, shape + 1, shape + 2, shape + 3}},
      {"step 3", [&] { editor->OnStepChanged.Send(Item{nullptr, editor, 2}); },
       {Index("LFO - LFO - Step sequencer - Value 3")}},
      {"step shape 2", [&] { editor->OnStepShapeChanged.Send(Item{nullptr, editor, 1}); },
       {Index("LFO - LFO - Step sequencer - Shape 2"), Index("LFO - LFO - Step sequencer - Shape 2")}},
      {"phase", [&] { editor->OnPhaseChanged.Send(ROnNotifyParams{nullptr, editor}); },
       {Index("LFO - LFO - Transformations - Phase")}},
      {"level 2", [&] { editor->OnAdvancedHarmonicLevel.Send(Item{nullptr, editor, 1}); },
       {Index("LFO - LFO - Shape harmonics - Level 2")}},
      {"phase 7", [&] { editor->OnAdvancedHarmonicPhase.Send(Item{nullptr, editor, 6}); },
       {Index("LFO - LFO - Shape harmonics - Phase 7")}},
      {"harmonic level 5", [&] { editor->OnMagnitudeEdited.Send(Item{nullptr, editor, 4}); },
       {Index("LFO - LFO - Harmonics - Level 5")}},
  };
  for (const auto& c : cases)
  {
    Sent();
    c.fire();
    EXPECT_EQ(Sent(), c.expected) << c.what;
  }
  // The generator settings event sends the ten settings.
  editor->OnHarmonicsGeneratorChanged.Send(ROnNotifyParams{nullptr, editor});
  const std::vector<int32_t> settings = Sent();
  // This must be fatal, because front() on an empty vector is undefined.
  ASSERT_EQ(settings.size(), 10u);
  EXPECT_EQ(settings.front(), Index("LFO - LFO - Generator - Harmonicity"));
}

TEST_F(RSpecialParameterEditors, ConnectingAgainDoesNotDoubleTheHandlers)
{
  // SetUp has already connected the editor once, so this is the second connection.
  for (int32_t i = 0; i < adapter->adapters.GetCount(); ++i)
    adapter->adapters[i]->ConnectEditor();
  Sent();
  editor->OnStepChanged.Send(ROnItemParams<int>{nullptr, editor, 0});
  // A handler registered twice would send the same step value twice and give a size of 2.
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(RSpecialParameterEditors, AHostChangeIsShownAndNotSentBack)
{
  const int32_t shape = Index("LFO - LFO - Shape");
  Sent();
  adapter->SetParameter(shape, 1.0, 0);
  // The refresh the automation update brings runs on the window thread.
  for (int32_t i = 0; i < adapter->adapters.GetCount(); ++i)
    adapter->adapters[i]->UpdateEditor();
  // Messages still queued are handled here, so a late echo would be recorded before the check for
  // an empty list.
  Pump();
  // The host's 1.0 arrives in the generator as 15.0, so the value is converted on its way.
  EXPECT_DOUBLE_EQ(static_cast<GeneratorProduct*>(adapter->product)->generator.shapePosition, 15.0);
  // If the refresh fired the editor's events as a user edit does, the host would get its own
  // change back as new automation.
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
