#pragma once

#include <cstddef>
#include <cstdint>

#include "row_pattern.h"

// Writing one region row from Va and Vb as its pattern says.
namespace pebblize {

// How a call writes its output: through the cache, or, for regions the cache cannot
// hold anyway, streamed past it in whole 64-byte lines.
enum class Stores { Cached, Streamed };

// Writes the row's bytes (Layout::rowBytes of its pixels) as the pattern says. Each
// vector of both sources is read before the output's bytes there are written, and a
// byte written twice gets the same value both times, so the output may be Va's or
// Vb's own row.
// Streamed rows store whole 64-byte lines of the output with non-temporal stores
// and the bytes before the first and after the last with ordinary ones, never an
// ordinary store into a streamed line; the caller ends the call with
// finishStreamedRows().
template <typename Layout>
void writeRow(uint8_t* out, const uint8_t* va, const uint8_t* vb, size_t bytes, const RowPattern<Layout>& pattern,
              Stores stores);

// Orders the streamed stores before whatever the caller does next.
void finishStreamedRows();

}  // namespace pebblize
