#pragma once
// The runtime the benchmarks build on.
#include "platform/headless.h"

namespace bench {
using BenchRuntime = eng::HeadlessRuntime;
}
