/*
 * Saves a processor to JUCE's binary XML block, restores it, and compares what can be observed on
 * both sides. A good block must bring back parameters, vary settings, random amount and program,
 * while missing pieces fall back to defaults. A damaged block must change nothing at all, which a
 * table of broken blocks checks one by one. Restoring also posts a history reset to the message
 * queue, so tests that look at undo pump messages first.
 */
#include "halden/ProcessorTestSupport.h"
#include "spoolwane/Spoolwane.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace halden_test;

namespace
{

// Saves and parses in one step, so a test can edit the tree and wrap it again. The caller owns the
// result, and it is null if the block does not parse.
std::unique_ptr<juce::XmlElement> stateXml (halden::BaseProcessor& processor)
{
    const auto block = saveState (processor);
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

// Moves every kind of setting away from a fresh instance's.
void makeEverythingNonDefault (spoolwane::Spoolwane& processor)
{
    // The program comes first because loading it resets the other settings: it would set wow to 35
    // and clear vary, wiping out the lines below if they ran earlier.
    processor.setCurrentProgram (5);
    setPlain (processor, "wow", 42.5f);
    setPlain (processor, "profile", 6.0f);
    setPlain (processor, "running", 0.0f);
    setPlain (processor, "time", 3.25f);
    setPlain (processor, "output", -7.5f);
    processor.setRandomAmount (0.65f);
    processor.setVaryAmount (processor.findVaryIndex ("wow"), 0.2f);
    processor.setVaryAmount (processor.findVaryIndex ("noise"), 0.5f);
    processor.setVaryRate (7);
}

TEST (State, FreshInstanceTree)
{
    spoolwane::Spoolwane processor;
    const auto block = saveState (processor);

    // Nine bytes are framing: four for the magic number, four for the text length and one for the
    // closing zero. Anything above that is XML text.
    ASSERT_GT (block.getSize(), 9u);
    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The stored length leaves the framing out, so a block of 1009 bytes would carry the number
    // 1000.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMS"));
    // JUCE writes doubles with 15 significant digits; the float survives.
    EXPECT_EQ ((double) processor.getValueTreeState().state["randomAmount"], 0.30000001192092896);
    // Compared after narrowing to float, because the text form drops the last digits of the double
    // and an exact double comparison could fail.
    EXPECT_EQ ((float) xml->getDoubleAttribute ("randomAmount"), 0.3f);
    EXPECT_NEAR (xml->getDoubleAttribute ("randomAmount"), 0.30000001192092896, 1e-14);
    EXPECT_EQ (xml->getStringAttribute ("preset"), "0");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Init");

    int params = 0;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
    {
        ++params;
        EXPECT_TRUE (child->hasAttribute ("id"));
        EXPECT_TRUE (child->hasAttribute ("value"));
    }
    // One PARAM is expected per parameter, including those still at their defaults.
    EXPECT_EQ (params, 13);

    const auto* extra = xml->getChildByName ("EXTRA");
    ASSERT_NE (extra, nullptr);
    EXPECT_EQ (extra->getNumAttributes() + extra->getNumChildElements(), 0);
    const auto* vary = xml->getChildByName ("VARY");
    ASSERT_NE (vary, nullptr);
    EXPECT_EQ (vary->getNumAttributes(), 0);
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1), vary) << "VARY comes last";
}

TEST (State, VaryAttributesOnlyForSetAmountsAndNonDefaultRate)
{
    spoolwane::Spoolwane processor;
    processor.setVaryAmount (processor.findVaryIndex ("wow"), 0.2f);
    processor.setVaryRate (7); // "1/8"

    const auto xml = stateXml (processor);
    const auto* vary = xml->getChildByName ("VARY");
    ASSERT_NE (vary, nullptr);
    // Only wow and the rate are written. The twelve amounts still at 0 leave no attribute, so a
    // reader has to take a missing one as 0.
    EXPECT_EQ (vary->getNumAttributes(), 2);
    EXPECT_FLOAT_EQ ((float) vary->getDoubleAttribute ("wow"), 0.2f);
    // The fallback of -1 keeps a missing attribute from being mistaken for a stored rate.
    EXPECT_EQ (vary->getIntAttribute ("pq_rate", -1), 7);
}

TEST (State, RoundTripRestoresEverythingIntoAnyInstance)
{
    spoolwane::Spoolwane source;
    makeEverythingNonDefault (source);
    // A root property the processor does not know must travel through saving and restoring
    // unchanged.
    source.getValueTreeState().state.setProperty ("hostNote", "kept", nullptr);
    const auto block = saveState (source);
    const auto expected = observe (source);

    spoolwane::Spoolwane second;
    restoreState (second, block);
    // Lets the posted history reset run before the observation is taken.
    pumpMessages();
    auto restored = observe (second);
    // Undo availability belongs to the session and is not saved, so both flags are copied over to
    // leave them out of the comparison.
    restored.canUndo = expected.canUndo;
    restored.canRedo = expected.canRedo;
    EXPECT_EQ (restored, expected);
    EXPECT_EQ (second.getValueTreeState().state["hostNote"].toString(), "kept");

    // And back into the original after it moved on.
    source.setCurrentProgram (0);
    // Changed after the save, so the second restore must overwrite a newer value and not just fill
    // in a fresh instance.
    source.setRandomAmount (0.1f);
    restoreState (source, block);
    pumpMessages();
    auto again = observe (source);
    again.canUndo = expected.canUndo;
    again.canRedo = expected.canRedo;
    EXPECT_EQ (again, expected);
}

TEST (State, RestoredValuesReachTheEffectiveValues)
{
    spoolwane::Spoolwane source;
    setPlain (source, "drive", 77.0f);
    const auto block = saveState (source);

    spoolwane::Spoolwane target;
    restoreState (target, block);
    // Read through the atomic pointer without pumping messages, so the restored value has to
    // arrive there during the restore itself.
    EXPECT_FLOAT_EQ (target.getValuePointer ("drive")->load(), 77.0f);
}

// Hosts set switches and choices with any normalised value; one that lies
// between two steps must come back from a restore as the saved step, not stay
// where the host left it (the host would read back a value it never saved).
TEST (State, DiscreteParametersLandOnTheirSavedStep)
{
    spoolwane::Spoolwane processor;
    const auto block = saveState (processor); // running on, profile 0

    auto& running = param (processor, "running");
    auto& profile = param (processor, "profile");
    // The plain value rounds to a step while the raw value keeps 0.587765. The two asserts below
    // confirm that the plain values already equal the saved ones, which is the case where a
    // restore could wrongly skip the write.
    running.setValueNotifyingHost (0.587765f); // still "on"
    profile.setValueNotifyingHost (0.04f);     // still "Cassette I"
    ASSERT_EQ (plain (processor, "running"), 1.0f);
    ASSERT_EQ (plain (processor, "profile"), 0.0f);

    restoreState (processor, block);
    // Reads the raw normalised value on purpose: the plain value was 1 before the restore too and
    // would prove nothing.
    EXPECT_EQ (running.getValue(), 1.0f);
    EXPECT_EQ (profile.getValue(), 0.0f);
}

//==============================================================================
struct BadBlock
{
    // Reduced to its letters to form the test name, so labels must still differ once spaces and
    // punctuation are gone.
    const char* label;
    // Receives a freshly saved good block and returns the broken one. Entries that build their
    // data from nothing ignore the argument.
    std::function<juce::MemoryBlock (const juce::MemoryBlock& valid)> make;
};

// Takes the block by value, so the caller's copy stays intact. The length is the second 32-bit
// word, stored little endian, so the block must hold at least eight bytes.
juce::MemoryBlock withLength (juce::MemoryBlock block, juce::uint32 length)
{
    static_cast<juce::uint32*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian (length);
    return block;
}

// Writes a correct header and terminator around the given text, so a rejection can only come from
// the text itself.
juce::MemoryBlock wrapText (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    // The stream may leave the block larger than what was written until it is flushed, and the
    // return happens before its destructor could trim it.
    out.flush();
    return block;
}

juce::String nested (int depth)
{
    // Built in one allocation: a juce::String grown three bytes at a time is
    // copied whole on each step wherever the allocator cannot grow it in
    // place (AddressSanitizer's never does), minutes for this depth.
    std::string text ("<PARAMS>");
    // The root tag is 8 characters and each level adds 3, so a depth of 200000 needs 600008 bytes.
    // None of the tags is closed.
    text.reserve (text.size() + 3 * (size_t) depth);
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    return juce::String (text);
}

// The entries break the block at different layers: size, header, XML syntax, root tag and single
// values. A new entry must stay unacceptable as a whole, because the test expects no change
// whatsoever.
const BadBlock kBadBlocks[] = {
    { "empty", [] (const juce::MemoryBlock&) { return juce::MemoryBlock(); } },
    { "header only", [] (const juce::MemoryBlock& v) { return juce::MemoryBlock (v.getData(), 8); } },
    { "truncated", [] (const juce::MemoryBlock& v) { return juce::MemoryBlock (v.getData(), v.getSize() / 2); } },
    { "wrong magic",
      [] (const juce::MemoryBlock& v) {
          auto b = v;
          // Flips bits in the lowest byte of the magic number, turning 0x56 into 0x03, and leaves
          // the rest of the block valid.
          static_cast<char*> (b.getData())[0] ^= 0x55;
          return b;
      } },
    { "zero length", [] (const juce::MemoryBlock& v) { return withLength (v, 0); } },
    { "negative length", [] (const juce::MemoryBlock& v) { return withLength (v, 0xFFFFFFF0u); } },
    { "length past the end, text cut", [] (const juce::MemoryBlock& v) { return withLength (juce::MemoryBlock (v.getData(), v.getSize() - 40), 0x7FFFFFFFu); } },
    { "not XML", [] (const juce::MemoryBlock&) { return wrapText ("this is not a state at all"); } },
    { "wrong root tag",
      [] (const juce::MemoryBlock& v) {
          auto xml = juce::AudioProcessor::getXmlFromBinary (v.getData(), (int) v.getSize());
          xml->setTagName ("PRESET");
          return wrapXml (*xml);
      } },
    { "NaN value",
      [] (const juce::MemoryBlock& v) {
          auto xml = juce::AudioProcessor::getXmlFromBinary (v.getData(), (int) v.getSize());
          // Everything else in this block is good, so one unusable number has to reject the whole
          // state and not just skip wow.
          xml->getChildByAttribute ("id", "wow")->setAttribute ("value", "nan");
          return wrapXml (*xml);
      } },
    { "NaN random amount",
      [] (const juce::MemoryBlock& v) {
          auto xml = juce::AudioProcessor::getXmlFromBinary (v.getData(), (int) v.getSize());
          xml->setAttribute ("randomAmount", "nan");
          return wrapXml (*xml);
      } },
    { "self-referencing entity",
      [] (const juce::MemoryBlock&) {
          // The entity expands to two references to itself, so a parser that followed it would
          // never finish and would double its work at each level.
          return wrapText ("<?xml version=\"1.0\"?><!DOCTYPE PARAMS [<!ENTITY a \"&a;&a;\">]>"
                           "<PARAMS presetName=\"&a;\"/>");
      } },
    { "nesting deep enough to exhaust the stack", [] (const juce::MemoryBlock&) { return wrapText (nested (200000)); } },
    { "oversized",
      [] (const juce::MemoryBlock& v) {
          auto b = v;
          // The valid header and text stay at the front and zeros fill the rest, so only the total
          // size of 17 MiB sets this block apart from a good one.
          b.ensureSize (17 * 1024 * 1024, true);
          return b;
      } },
};

class StateRejection : public ::testing::TestWithParam<BadBlock>
{
};

TEST_P (StateRejection, ChangesNothingAtAll)
{
    spoolwane::Spoolwane processor;
    // Saved before the settings are changed. A broken block that was applied after all would pull
    // values back towards the defaults and show in the comparison.
    const auto valid = saveState (processor);

    makeEverythingNonDefault (processor);
    setPlain (processor, "bias", 61.0f); // an unrecorded change, so undo has something to do
    const auto before = observe (processor);
    // Undo must be available beforehand, or a rejected block that still cleared the history would
    // go unnoticed.
    ASSERT_TRUE (before.canUndo);

    const auto block = GetParam().make (valid);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    // A reset wrongly posted by a rejected block would run here and turn canUndo false before the
    // comparison.
    pumpMessages();

    EXPECT_EQ (observe (processor), before);
}

INSTANTIATE_TEST_SUITE_P (State, StateRejection, ::testing::ValuesIn (kBadBlocks),
                          [] (const auto& testInfo) {
                              // "header only" becomes "headeronly", which satisfies the rule that
                              // test names hold no spaces.
                              return juce::String (testInfo.param.label).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString();
                          });

TEST (State, NullDataIsIgnored)
{
    spoolwane::Spoolwane processor;
    setPlain (processor, "wow", 50.0f);
    const auto before = observe (processor);
    // The size claims there is data, so checking the size alone would not stop a read through the
    // null pointer.
    processor.setStateInformation (nullptr, 4096);
    EXPECT_EQ (observe (processor), before);
}

//==============================================================================
TEST (State, MissingParamResetsThatParameterOnly)
{
    spoolwane::Spoolwane processor;
    setPlain (processor, "mix", 40.0f);
    setPlain (processor, "drive", 66.0f);
    auto xml = stateXml (processor);
    xml->removeChildElement (xml->getChildByAttribute ("id", "mix"), true);

    // Moved after the save, so reading 66 later proves that drive came from the block. Mix has no
    // entry there and must go to its default of 100, not stay at 40.
    setPlain (processor, "drive", 10.0f);
    restoreState (processor, wrapXml (*xml));

    EXPECT_FLOAT_EQ (plain (processor, "mix"), 100.0f);
    EXPECT_FLOAT_EQ (plain (processor, "drive"), 66.0f);
}

// Starts from non-default settings, so a missing attribute or child has to cause a reset. A
// restore that left the old value alone would fail here.
TEST (State, MissingRootAttributesAndVaryFallBack)
{
    spoolwane::Spoolwane processor;
    makeEverythingNonDefault (processor);
    auto xml = stateXml (processor);
    for (auto* name : { "preset", "presetName", "randomAmount" })
        xml->removeAttribute (name);
    xml->removeChildElement (xml->getChildByName ("VARY"), true);
    xml->removeChildElement (xml->getChildByName ("EXTRA"), true);

    restoreState (processor, wrapXml (*xml));

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getCurrentPresetName(), "Init");
    EXPECT_EQ ((double) processor.getValueTreeState().state["randomAmount"], 0.30000001192092896);
    EXPECT_EQ (processor.getVaryRate(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ (processor.getVaryAmount (i), 0.0f) << i;
    EXPECT_FLOAT_EQ (plain (processor, "wow"), 42.5f) << "parameters present in the block still apply";
}

TEST (State, ProgramIndexIsStoredEvenOutOfRange)
{
    spoolwane::Spoolwane processor;
    auto xml = stateXml (processor);
    xml->setAttribute ("preset", 42);
    restoreState (processor, wrapXml (*xml));
    // The number is kept as stored instead of being clamped to the last program, and looking up
    // its name gives an empty string.
    EXPECT_EQ (processor.getCurrentProgram(), 42);
    EXPECT_EQ (processor.getProgramName (processor.getCurrentProgram()), "");
}

TEST (State, UndoStartsAfreshFromTheRestoredState)
{
    spoolwane::Spoolwane processor;
    const auto block = saveState (processor);
    processor.randomize();
    processor.randomize();
    // Two actions and one undo leave a step in both directions, so the checks after the restore
    // can show that each side was cleared.
    processor.undo();
    ASSERT_TRUE (processor.canUndo());
    ASSERT_TRUE (processor.canRedo());

    restoreState (processor, block);
    pumpMessages();

    EXPECT_FALSE (processor.canUndo());
    EXPECT_FALSE (processor.canRedo());

    setPlain (processor, "wow", 70.0f);
    // One change is undoable without a push, so the reset must have recorded the restored state as
    // the new starting point. Undo then returns wow to the saved 15.
    EXPECT_TRUE (processor.canUndo());
    processor.undo();
    EXPECT_FLOAT_EQ (plain (processor, "wow"), 15.0f);
}

TEST (State, PendingHistoryResetOutlivedByItsProcessorDoesNothing)
{
    spoolwane::Spoolwane survivor;
    const auto block = saveState (survivor);
    {
        // Destroyed at the end of this block while its history reset is still waiting in the
        // message queue.
        spoolwane::Spoolwane doomed;
        restoreState (doomed, block);
    }
    // Gives the survivor a step to lose, so the final check also shows that its own reset still
    // ran after the one left behind.
    survivor.randomize();
    restoreState (survivor, block);
    pumpMessages(); // runs both posted resets; the first must find no processor

    EXPECT_FALSE (survivor.canUndo());
}

TEST (State, UnknownParamChildrenStayInTheTree)
{
    spoolwane::Spoolwane processor;
    auto xml = stateXml (processor);
    // A well-formed entry whose id matches no parameter, as opposed to a damaged one: it must
    // neither cause a rejection nor be dropped.
    auto* stray = xml->createNewChildElement ("PARAM");
    stray->setAttribute ("id", "retired");
    stray->setAttribute ("value", 3.0);
    restoreState (processor, wrapXml (*xml));

    EXPECT_TRUE (processor.getValueTreeState().state.getChildWithProperty ("id", "retired").isValid());
    // Saves once more to check that the unknown entry also reaches the next block and not just the
    // tree in memory.
    EXPECT_NE (stateXml (processor)->getChildByAttribute ("id", "retired"), nullptr);
}

} // namespace
