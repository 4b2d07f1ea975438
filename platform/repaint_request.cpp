// Repaint requests from slots of their own.
#include "platform/repaint_request.h"

// Gives posted requests fixed storage: operator new claims the first free slot, and operator
// delete frees it when the event is deleted.
std::array<TRepaintRequest::TSlot, TRepaintRequest::SlotCount> TRepaintRequest::Slots{};
std::array<bool, TRepaintRequest::SlotCount> TRepaintRequest::InUse{};

TRepaintRequest::TRepaintRequest() : QEvent(Type()) {}

QEvent::Type TRepaintRequest::Type() {
  // Registered once, since each call to registerEventType hands out a new number.
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void* TRepaintRequest::operator new(std::size_t size) {
  for (std::size_t i = 0; i < SlotCount; ++i) {
    // A size above 64 bytes fits no slot and goes to the heap, as does a ninth request while eight
    // are alive.
    if (size <= sizeof(TSlot) && !InUse[i]) {
      InUse[i] = true;
      return &Slots[i];
    }
  }
  return ::operator new(size);
}

void TRepaintRequest::operator delete(void* request, std::size_t size) noexcept {
  for (std::size_t i = 0; i < SlotCount; ++i) {
    // The address alone tells a slot from a heap block.
    if (request == &Slots[i]) {
      InUse[i] = false;
      return;
    }
  }
  ::operator delete(request, size);
}
