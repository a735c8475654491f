#pragma once

#include "halden/FactoryPreset.h"

namespace spoolwane
{

// The nine shipped programs, in program order after "Init".
std::vector<halden::FactoryPreset> createFactoryPresets();

} // namespace spoolwane
