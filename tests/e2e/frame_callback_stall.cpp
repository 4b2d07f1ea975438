// A library preloaded into the program that holds up Qt's Wayland frame
// thread in the middle of each frame callback, so that every window closed
// soon after it was drawn is closed while its frame callback is handled.
//
// Qt 6.4's Wayland client handles a window's frame callbacks on a thread of
// its own, named "WaylandEventThread", and there, with the window's frame
// mutex held, posts the rest of the work to the window's own thread through
// QMetaObject::invokeMethodImpl (Qt's other Wayland thread only signals).
// This library defines that function, so the program's calls come here: on
// that thread it sleeps E2E_STALL_MS milliseconds first, and appends
// "<pid>\n" to the file E2E_STALL_LOG, so that a test can tell that the
// stall took place at all. Every call then goes on to Qt's own function.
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
}
namespace Qt {
enum ConnectionType : int {};
}

// Declared as Qt declares it, for its mangled name.
struct QMetaObject {
  static bool invokeMethodImpl(QObject* context, QtPrivate::QSlotObjectBase* slot,
                               Qt::ConnectionType type, void* ret);
};

namespace {

using TInvokeMethodImpl = bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType,
                                   void*);

constexpr char MangledName[] = "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate"
                               "15QSlotObjectBaseEN2Qt14ConnectionTypeEPv";

bool OnFrameThread() {
  // A thread's name holds at most 15 characters.
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return std::strncmp(name, "WaylandEventThread", sizeof name - 1) == 0;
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
  if (OnFrameThread()) {
    Stall();
  }
  return qt(context, slot, type, ret);
}
