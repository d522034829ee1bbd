// libFuzzer's entry for one target; built only with MOJIAN_FUZZ (see tests/fuzz/Fuzzers.cmake).
#include "FuzzTargets.h"

#include "FuzzInit.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    return FuzzInit::start(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return FuzzTargets::xlsFreexl(data, size);
}
