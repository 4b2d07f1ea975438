// A library preloaded into the program that holds up Qt's Wayland frame
// thread in each frame callback, so that every window closed soon after it
// was drawn is closed while its frame callback is handled.
//
// Qt 6.4's Wayland client handles a window's frame callbacks on a thread of
// its own, named "WaylandEventThread". There its listener first destroys
// the callback (wl_proxy_destroy), without the window's frame mutex, then,
// with that mutex held, posts the rest of the work to the window's own
// thread through QMetaObject::invokeMethodImpl (Qt's other Wayland thread
// only signals); Qt 6.8 posts through the overload that also takes the
// call's arguments. This library defines all three, so the program's calls
// come here: on that thread it sleeps E2E_STALL_MS milliseconds first, in
// the post, or in the destroy when E2E_STALL_AT is "destroy", and appends
// "<pid>\n" to the file E2E_STALL_LOG, so that a test can tell that the
// stall took place at all. A destroy of the held-up callback from
// another thread meanwhile is said on standard error. Every call then goes
// on to the library's own function.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

class QObject;
namespace QtPrivate {
class QSlotObjectBase;
struct QMetaTypeInterface;
} // namespace QtPrivate
namespace Qt {
enum ConnectionType : int {};
}
struct wl_proxy;

// Declared as Qt declares them, for their mangled names.
struct QMetaObject {
  static bool invokeMethodImpl(QObject* context, QtPrivate::QSlotObjectBase* slot,
                               Qt::ConnectionType type, void* ret);
  static bool invokeMethodImpl(QObject* context, QtPrivate::QSlotObjectBase* slot,
                               Qt::ConnectionType type, long long parameterCount,
                               const void* const* parameters, const char* const* names,
                               const QtPrivate::QMetaTypeInterface* const* metaTypes);
};

namespace {

using TInvokeMethodImpl = bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType,
                                   void*);
using TInvokeMethodWithArguments = bool (*)(QObject*, QtPrivate::QSlotObjectBase*,
                                            Qt::ConnectionType, long long, const void* const*,
                                            const char* const*,
                                            const QtPrivate::QMetaTypeInterface* const*);

constexpr char MangledName[] = "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate"
                               "15QSlotObjectBaseEN2Qt14ConnectionTypeEPv";
constexpr char MangledNameWithArguments[] =
    "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14Connection"
    "TypeExPKPKvPKPKcPKPKNS2_18QMetaTypeInterfaceE";

bool OnFrameThread() {
  // A thread's name holds at most 15 characters.
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return std::strncmp(name, "WaylandEventThread", sizeof name - 1) == 0;
}

// The frame callback that the frame thread is destroying, held up there.
std::atomic<wl_proxy*> FrameThreadDestroys{nullptr};

// E2E_STALL_AT=destroy: the stall comes where the frame thread destroys
// the frame callback it handles, before the window's frame mutex is taken.
bool StallAtDestroy() {
  const char* at = std::getenv("E2E_STALL_AT");
  return at && std::strcmp(at, "destroy") == 0;
}

void Stall() {
  if (const char* log = std::getenv("E2E_STALL_LOG")) {
    if (std::FILE* file = std::fopen(log, "a")) {
      std::fprintf(file, "%d\n", static_cast<int>(getpid()));
      std::fclose(file);
    }
  }
  const char* ms = std::getenv("E2E_STALL_MS");
  std::this_thread::sleep_for(std::chrono::milliseconds(ms ? std::atoi(ms) : 0));
}

} // namespace

bool QMetaObject::invokeMethodImpl(QObject* context, QtPrivate::QSlotObjectBase* slot,
                                   Qt::ConnectionType type, void* ret) {
  static const auto qt =
      reinterpret_cast<TInvokeMethodImpl>(dlvsym(RTLD_NEXT, MangledName, "Qt_6"));
  if (OnFrameThread() && !StallAtDestroy()) {
    Stall();
  }
  return qt(context, slot, type, ret);
}

bool QMetaObject::invokeMethodImpl(QObject* context, QtPrivate::QSlotObjectBase* slot,
                                   Qt::ConnectionType type, long long parameterCount,
                                   const void* const* parameters, const char* const* names,
                                   const QtPrivate::QMetaTypeInterface* const* metaTypes) {
  // Only a Qt that has this overload calls it.
  static const auto qt = reinterpret_cast<TInvokeMethodWithArguments>(
      dlvsym(RTLD_NEXT, MangledNameWithArguments, "Qt_6"));
  if (OnFrameThread() && !StallAtDestroy()) {
    Stall();
  }
  return qt(context, slot, type, parameterCount, parameters, names, metaTypes);
}

extern "C" void wl_proxy_destroy(wl_proxy* proxy) {
  // libwayland-client comes with Qt's Wayland plugin, loaded on its own
  // (RTLD_LOCAL), where RTLD_NEXT does not look.
  static const auto destroy = reinterpret_cast<void (*)(wl_proxy*)>(
      dlsym(dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD), "wl_proxy_destroy"));
  if (OnFrameThread() && StallAtDestroy()) {
    FrameThreadDestroys = proxy;
    Stall();
    FrameThreadDestroys = nullptr;
  } else if (proxy != nullptr && proxy == FrameThreadDestroys) {
    // Said at once: a proxy destroyed twice may or may not crash later,
    // as the allocator reuses its memory.
    std::fprintf(stderr, "frame_callback_stall: a frame callback destroyed while the frame "
                         "thread destroys it\n");
  }
  destroy(proxy);
}
