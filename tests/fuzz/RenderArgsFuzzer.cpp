// Arbitrary command lines for spoolwane-render's option parser, one argument
// per line of the input.

#include "RenderArgsInvariants.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto problem = fuzzing::checkRenderArguments (fuzzing::splitArguments (data, size));
    if (! problem.empty())
    {
        std::fprintf (stderr, "\nINVARIANT VIOLATED: %s\n", problem.c_str());
        std::fflush (stderr);
        std::abort();
    }
    return 0;
}
