#pragma once
// Runs of lines on the message channel: many lines told at once (a library's
// input echoed, hundreds of thousands of lines), which a sink may take whole.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"

namespace kv::err {

// A sink that also takes a run of lines at once (the calculation runner's):
// `lines` holds them one after another, each ended by "\n" (the last may lack
// it). `keep`, when set, keeps their text as it is while it is held, so the
// sink may hold on to the lines without copying them; else it copies them.
using RunSink = std::function<void(int code, std::string_view lines, const std::shared_ptr<const void>& keep)>;
// Installs `sink` with `run` for the runs of lines. The next SetSink, with a
// run sink or without, puts both aside: without one, a run is told a line at a
// time to the sink installed.
Sink SetSink(Sink sink, RunSink run);

}  // namespace kv::err

// Each line of `lines` (one after another, each ended by "\n", the last may
// lack it) as tell_error tells it, in their order; a sink that takes a run of
// lines gets them in one call. `keep`, when set, keeps the text as it is for
// as long as a sink holds it (see kv::err::RunSink).
void tell_lines(int code, std::string_view lines, const std::shared_ptr<const void>& keep = {});
