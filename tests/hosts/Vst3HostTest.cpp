// Loads the built VST3 bundle through JUCE's VST3 hosting, the way a DAW
// does, and checks what a host sees: identity, buses, parameters, latency,
// programs, state and audio.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#ifndef SPOOLWANE_VST3_BUNDLE
#error "SPOOLWANE_VST3_BUNDLE must name the built .vst3 bundle"
#endif
#ifndef SPOOLWANE_PROJECT_VERSION
#error "SPOOLWANE_PROJECT_VERSION must be the project's version"
#endif

namespace
{

// The build's bundle, or the one SPOOLWANE_VST3_UNDER_TEST names: the package
// test points this suite at the bundle the .deb installed.
juce::String bundleUnderTest()
{
    // A variable that is set but empty counts as unset, so the bundle path compiled into the test
    // is used then too.
    const char* installed = std::getenv ("SPOOLWANE_VST3_UNDER_TEST");
    return installed != nullptr && *installed != 0 ? juce::String (installed) : juce::String (SPOOLWANE_VST3_BUNDLE);
}

constexpr double kSampleRateHz = 48000.0;
constexpr int kBlockSize = 512;

// One row of the table that the parameter test compares with the live plug-in, position by
// position.
struct ExpectedParameter
{
    const char* name;
    // The host's 0 to 1 value, not the plain one: 15 % is 0.15 here, and a skewed range needs
    // skewedDefault.
    float defaultNormalised;
    const char* defaultText;
};

// Normalised default of a range skewed so that `centre` sits at mid travel.
float skewedDefault (float min, float max, float value, float centre)
{
    // Solves ((centre - min) / (max - min)) ^ skew = 0.5 for the skew. For Time the centre lies at
    // 1.25 / 4.5 = 0.278 of the range, which gives a skew of about 0.541; the default of 1.5 s
    // lies at 0.222, and 0.222 ^ 0.541 is about 0.443. The centre must lie strictly between min
    // and max, or the logarithms break down.
    const float skew = std::log (0.5f) / std::log ((centre - min) / (max - min));
    return std::pow ((value - min) / (max - min), skew);
}

// The order of the rows matters: they are matched by index with the order in which the host lists
// the parameters, so a parameter added or moved in the plug-in needs the same change here.
const std::vector<ExpectedParameter>& expectedParameters()
{
    static const std::vector<ExpectedParameter> table {
        { "Wow", 0.15f, "15.0 %" },
        { "Flutter", 0.10f, "10.0 %" },
        { "Dropout", 0.0f, "0.00 %" },
        { "Drive", 0.30f, "30.0 %" },
        { "Profile", 0.0f, "Cassette I" },
        { "Width", 1.0f, "100 %" },
        { "Noise", 0.15f, "15.0 %" },
        { "Start/Stop", 1.0f, "On" },
        { "Time", skewedDefault (0.5f, 5.0f, 1.5f, 1.75f), "1.50 s" },
        { "Bias", 0.15f, "15.0 %" },
        { "Crush", 0.0f, "0.00 %" },
        { "Mix", 1.0f, "100 %" },
        { "Output", skewedDefault (-24.0f, 12.0f, 0.0f, -1.0f), "0.00 dB" },
    };
    return table;
}

// Parameters the VST3 client adds on its own, next to the product's.
bool isWrapperParameter (const juce::String& name)
{
    // The match is on the exact name, so a product parameter given either of these names would
    // drop out of the comparisons.
    return name == "Bypass" || name == "Program";
}

// Scans the bundle once per suite and shares the resulting description, while each test gets its
// own format manager and creates its own instances from that description.
class Vst3Host : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // A null description is how a failed scan is reported: finding no class, or more than one,
        // resets it, and SetUp then fails every test with the bundle's path.
        description = std::make_unique<juce::PluginDescription>();
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundleUnderTest());
        if (found.size() == 1)
            *description = *found.getFirst();
        else
            description.reset();
    }

    static void TearDownTestSuite() { description.reset(); }

    void SetUp() override
    {
        ASSERT_NE (description, nullptr) << "no single plug-in class found in " << bundleUnderTest();
        // The format manager takes ownership of the raw pointer.
        formats.addFormat (new juce::VST3PluginFormat());
    }

    // Uses EXPECT because gtest's ASSERT macros return without a value and so cannot be used in a
    // function that returns one. The result may therefore be null, and callers have to assert on
    // it before using it.
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRateHz = kSampleRateHz)
    {
        juce::String error;
        auto instance = formats.createPluginInstance (*description, sampleRateHz, kBlockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // The product's own parameters, in the order the host lists them.
    static juce::Array<juce::AudioProcessorParameter*> productParameters (juce::AudioPluginInstance& instance)
    {
        juce::Array<juce::AudioProcessorParameter*> result;
        for (auto* p : instance.getParameters())
            if (! isWrapperParameter (p->getName (64)))
                result.add (p);
        return result;
    }

    // Returns the first parameter with exactly this name, or null. Unlike productParameters it
    // also finds the ones the client adds.
    static juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* p : instance.getParameters())
            if (p->getName (64) == name)
                return p;
        return nullptr;
    }

    // Lets the plug-in's controller messages reach the host side.
    static void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (200); }

    static std::unique_ptr<juce::PluginDescription> description;
    juce::AudioPluginFormatManager formats;
};

std::unique_ptr<juce::PluginDescription> Vst3Host::description;

TEST_F (Vst3Host, DescribesTheProductAsAnEffect)
{
    EXPECT_EQ (description->name, "Corvale Umberine");
    EXPECT_EQ (description->manufacturerName, "Corvale Audio");
    EXPECT_EQ (description->version, SPOOLWANE_PROJECT_VERSION);
    EXPECT_EQ (description->fileOrIdentifier, bundleUnderTest());
    // A substring check, because a VST3 category can list several subcategories next to the main
    // one.
    EXPECT_TRUE (description->category.contains ("Fx")) << description->category;
    EXPECT_FALSE (description->isInstrument);
    EXPECT_EQ (description->pluginFormatName, "VST3");
}

TEST_F (Vst3Host, HasOneStereoBusEachWayAndNoMidi)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    // Asserted rather than expected, since the lines below reach into bus 0 of each direction.
    ASSERT_EQ (instance->getBusCount (true), 1);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (instance->getTotalNumInputChannels(), 2);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
}

TEST_F (Vst3Host, ListsTheThirteenParametersWithTheirDefaults)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    const auto params = productParameters (*instance);
    const auto& expected = expectedParameters();
    // The sizes must match before the loop, which indexes both lists with the same i.
    ASSERT_EQ ((size_t) params.size(), expected.size());
    EXPECT_LE (instance->getParameters().size() - params.size(), 2) << "only bypass and program may be added";

    for (size_t i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE (expected[i].name);
        auto* p = params[(int) i];
        EXPECT_EQ (p->getName (64), expected[i].name);
        EXPECT_NEAR (p->getDefaultValue(), expected[i].defaultNormalised, 1.0e-5f);
        // A fresh instance must also stand at its defaults, not merely declare them.
        EXPECT_NEAR (p->getValue(), expected[i].defaultNormalised, 1.0e-5f);
        EXPECT_EQ (p->getCurrentValueAsText(), expected[i].defaultText);
    }
}

// The latency is 8 ms in whole samples at the given rate: 48000 * 0.008 = 384, 96000 * 0.008 =
// 768, and 44100 * 0.008 = 352.8, which rounds to 353.
struct LatencyCase
{
    double sampleRateHz;
    int latencySamples;
};

// Inherits the suite-level scan as well: gtest runs SetUpTestSuite again for this suite, which
// fills the shared description anew after the plain suite has released it.
class Vst3HostLatency : public Vst3Host, public ::testing::WithParamInterface<LatencyCase>
{
};

TEST_P (Vst3HostLatency, ReportsEightMillisecondsAtTheHostRate)
{
    const auto c = GetParam();
    auto instance = createInstance (c.sampleRateHz);
    ASSERT_NE (instance, nullptr);

    // Prepared at the same rate the instance was created with, as the expected sample count
    // depends on it.
    instance->prepareToPlay (c.sampleRateHz, kBlockSize);
    pumpMessages(); // the plug-in announces its latency through the component handler
    EXPECT_EQ (instance->getLatencySamples(), c.latencySamples);
    instance->releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Rates, Vst3HostLatency,
                          ::testing::Values (LatencyCase { 48000.0, 384 }, LatencyCase { 44100.0, 353 },
                                             LatencyCase { 96000.0, 768 }));

TEST_F (Vst3Host, ProcessesAudioIntoFiniteNonSilentOutput)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (kSampleRateHz, kBlockSize);

    constexpr int blocks = 40;
    constexpr double toneHz = 220.0;
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    juce::MidiBuffer midi;
    double sumSquares = 0.0;
    int sampleIndex = 0;

    for (int b = 0; b < blocks; ++b)
    {
        // sampleIndex runs on across blocks to keep the tone continuous. A block holds about 2.35
        // cycles of 220 Hz, so restarting at zero each time would put a jump at every block edge.
        for (int i = 0; i < kBlockSize; ++i, ++sampleIndex)
        {
            const auto x = (float) (0.25 * std::sin (juce::MathConstants<double>::twoPi * toneHz * sampleIndex / kSampleRateHz));
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
        }

        // Processes in place: the tone in the buffer is replaced by the output, which is why it is
        // written afresh for every block.
        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kBlockSize; ++i)
            {
                const float y = buffer.getSample (ch, i);
                // Stops at the first bad sample; a single NaN would otherwise spoil the sum and
                // hide where it came from.
                ASSERT_TRUE (std::isfinite (y)) << "block " << b << " channel " << ch << " sample " << i;
                sumSquares += (double) y * y;
            }
    }
    instance->releaseResources();

    // The mean covers both channels, 2 * 40 * 512 = 40960 samples. The input's own level is 0.25 /
    // sqrt (2), about 0.177, so the limits are wide and catch only silence or runaway gain, not a
    // change in sound.
    const double rms = std::sqrt (sumSquares / (2.0 * blocks * kBlockSize));
    EXPECT_GT (rms, 0.01) << "output is (nearly) silent";
    EXPECT_LT (rms, 1.0) << "output is far louder than the input";
}

TEST_F (Vst3Host, SeesTheTenProgramsByName)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    // The order is part of the check, since a host picks programs by index; index 9 is the one the
    // next test loads.
    const juce::StringArray expected { "Init",        "Sunday Cassette", "Chrome Glow",    "Bedroom Four-Track",
                                       "Hi-Fi Haze",  "Rewound VHS",     "Studio Reel",    "Pocket Memo",
                                       "Block Party 86", "Chewed Tape" };
    ASSERT_EQ (instance->getNumPrograms(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (instance->getProgramName (i), expected[i]) << "program " << i;
}

TEST_F (Vst3Host, ChoosingAProgramSetsItsValues)
{
    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_EQ (instance->getNumPrograms(), 10);

    instance->prepareToPlay (kSampleRateHz, kBlockSize);
    instance->setCurrentProgram (9); // "Chewed Tape"

    // A program the host picks is the host's own change: the plug-in takes it
    // at once and reports the values with the next processed block (which
    // JUCE's hosting passes to the edit controller, not to its own parameter
    // view), never as the user's edits. So the plug-in's state is what holds
    // the program here.
    juce::AudioBuffer<float> buffer (2, kBlockSize);
    // Silence is enough here, as the block only has to carry the program change through the
    // processor.
    buffer.clear();
    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
    pumpMessages();
    instance->releaseResources();

    EXPECT_EQ (instance->getCurrentProgram(), 9);
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    // JUCE's hosting wraps the component's own state block in its XML.
    const auto hosted = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    // The state is unpacked in layers: the host's binary block to XML, its IComponent text from
    // base64 to the plug-in's own block, and that block to XML again and on to a ValueTree. Each
    // step is asserted because the next one depends on it.
    ASSERT_NE (hosted, nullptr);
    const auto* component = hosted->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    juce::MemoryBlock block;
    ASSERT_TRUE (block.fromBase64Encoding (component->getAllSubText()));
    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    const auto tree = juce::ValueTree::fromXml (*xml);
    EXPECT_EQ (tree["presetName"].toString(), "Chewed Tape");
    // Reads plain units, not normalised ones, so dropout is 85 and not 0.85. An id that is not in
    // the tree reads as 0, which fails both checks below.
    const auto plain = [&tree] (const char* id) { return (float) tree.getChildWithProperty ("id", id)["value"]; };
    EXPECT_NEAR (plain ("dropout"), 85.0f, 1.0e-3f);
    EXPECT_NEAR (plain ("crush"), 15.0f, 1.0e-3f);
}

TEST_F (Vst3Host, StateSavedByOneInstanceRestoresInAnother)
{
    auto source = createInstance();
    auto target = createInstance();
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);

    // Normalised values, each different from its parameter's default, so a target that ignored the
    // state could not pass. Profile's 3/7 is step 3 of a 0 to 7 range; a value between steps could
    // be snapped and come back different.
    const std::vector<std::pair<const char*, float>> changes {
        { "Wow", 0.62f }, { "Profile", 3.0f / 7.0f }, { "Start/Stop", 0.0f }, { "Mix", 0.4f }, { "Output", 0.25f },
    };
    for (const auto& [name, value] : changes)
    {
        auto* p = parameterNamed (*source, name);
        ASSERT_NE (p, nullptr) << name;
        p->setValueNotifyingHost (value);
    }
    pumpMessages();

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);

    // The target has been left at its defaults until here, so the changed values can only reach it
    // through this block.
    target->setStateInformation (state.getData(), (int) state.getSize());
    pumpMessages();

    const auto sourceParams = productParameters (*source);
    const auto targetParams = productParameters (*target);
    ASSERT_EQ (sourceParams.size(), targetParams.size());
    // Covers the untouched parameters as well, which must not be disturbed by the restore.
    for (int i = 0; i < sourceParams.size(); ++i)
    {
        SCOPED_TRACE (sourceParams[i]->getName (64).toStdString());
        EXPECT_NEAR (targetParams[i]->getValue(), sourceParams[i]->getValue(), 1.0e-5f);
    }
    // Compares with the values written above, not with the source: had the source dropped a
    // change, the two instances could still agree with each other.
    for (const auto& [name, value] : changes)
        EXPECT_NEAR (parameterNamed (*target, name)->getValue(), value, 1.0e-5f) << name;
}

} // namespace
