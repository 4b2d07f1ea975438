// A cell painter that keeps the sequence of calls it receives, for checking
// which cells were repainted and in what order.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "simulation/cell_painter.h"

struct TPaintCall {
  enum TKind { Draw, Erase } Kind;
  std::int32_t Col;
  std::int32_t Row;
  friend bool operator==(const TPaintCall&, const TPaintCall&) = default;
  friend std::ostream& operator<<(std::ostream& out, const TPaintCall& call) {
    return out << (call.Kind == Draw ? "Draw(" : "Erase(") << call.Col << "," << call.Row << ")";
  }
};

inline TPaintCall Draw(std::int32_t col, std::int32_t row) {
  return {TPaintCall::Draw, col, row};
}
inline TPaintCall Erase(std::int32_t col, std::int32_t row) {
  return {TPaintCall::Erase, col, row};
}

class TRecordingPainter final : public TCellPainter {
public:
  std::vector<TPaintCall> Calls;

  void DrawCell(std::int32_t col, std::int32_t row) override { Calls.push_back(Draw(col, row)); }
  void EraseCell(std::int32_t col, std::int32_t row) override { Calls.push_back(Erase(col, row)); }
};

// Discards every call.
class TNullPainter final : public TCellPainter {
public:
  void DrawCell(std::int32_t, std::int32_t) override {}
  void EraseCell(std::int32_t, std::int32_t) override {}
};
