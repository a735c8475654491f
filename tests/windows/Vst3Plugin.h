#pragma once

// A bare VST3 host, written against the SDK's interfaces only, so the same
// program loads the plug-in on Linux and on Windows (under Wine): the module,
// its factory, and one effect instance (component, processor and controller,
// connected to each other as a host connects them).

#include "HostObjects.h"
#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstcomponent.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"
#include "pluginterfaces/vst/ivstunits.h"

#include <string>
#include <utility>
#include <vector>

namespace probe
{

// UTF-16 text from the SDK (String128 and friends) as UTF-8.
std::string toUtf8 (const Steinberg::Vst::TChar* text);

// The module file inside a .vst3 bundle for the platform this runs on.
std::string moduleInBundle (const std::string& bundle);

// Holds the library for as long as it lives; entry and exit are called as the
// platform's VST3 hosts call them.
class Module
{
public:
    explicit Module (const std::string& bundle);
    ~Module();
    Module (const Module&) = delete;
    Module& operator= (const Module&) = delete;

    Steinberg::IPluginFactory2* factory() const { return factoryPtr; }
    const std::string& error() const { return problem; }

private:
    void* handle = nullptr;
    Steinberg::IPluginFactory2* factoryPtr = nullptr;
    std::string problem;
};

// One instance of the factory's first audio-effect class.
class Plugin
{
public:
    explicit Plugin (Steinberg::IPluginFactory2& factory);
    ~Plugin();
    Plugin (const Plugin&) = delete;
    Plugin& operator= (const Plugin&) = delete;

    bool isValid() const { return component != nullptr && processor != nullptr && controller != nullptr; }
    const std::string& error() const { return problem; }

    Steinberg::Vst::IComponent& getComponent() { return *component; }
    Steinberg::Vst::IAudioProcessor& getProcessor() { return *processor; }
    Steinberg::Vst::IEditController& getController() { return *controller; }

    // The controller's parameter with this title, or -1.
    long findParameter (const std::string& title);

    bool start (double sampleRateHz, int maxBlock);
    void stop();
    // Processes stereo in place; `changes` (may be null) lands at sample 0.
    bool process (float* left, float* right, int numSamples, Steinberg::Vst::IParameterChanges* changes);

    std::vector<char> saveState();
    bool restoreState (const std::vector<char>& bytes);

private:
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    bool controllerIsComponent = false;
    bool running = false;
    double sampleRate = 48000.0;
    Steinberg::int64 position = 0;
    std::string problem;
};

} // namespace probe
