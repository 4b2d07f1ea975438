// The event by which a client area hands its canvas's changes to Qt, and
// tells assistive technology what it has to tell, once the handler that
// made them has returned.
#pragma once

#include <array>
#include <cstddef>

#include <QEvent>

// Posted to the client area; Qt deletes posted events. They come from a few
// slots of their own, so that a handler that draws or says a line
// allocates nothing: one request is pending per form at most, and a
// program has few forms. Beyond the slots they come from the heap.
class TRepaintRequest final : public QEvent {
public:
  TRepaintRequest();

  static QEvent::Type Type();

  static void* operator new(std::size_t size);
  static void operator delete(void* request, std::size_t size) noexcept;

private:
  struct alignas(std::max_align_t) TSlot {
    std::byte Bytes[64];
  };
  static constexpr std::size_t SlotCount = 8;
  static std::array<TSlot, SlotCount> Slots;
  static std::array<bool, SlotCount> InUse;
};
