// Every harness: the readers log each refusal, and a fuzzer feeds them millions of bad inputs;
// the console keeps only the fuzzer's own report.
#include "platform/runtime/Log.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    velmora::Log::SetConsoleEnabled(false);
    return 0;
}
