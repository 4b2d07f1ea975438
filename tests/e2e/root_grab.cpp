// The root window's pixels through MIT-SHM, or XGetImage where the server
// cannot share memory with this process.
#include "root_grab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <stdexcept>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "x_error_trap.h"

// Captures the root window along one of two paths. Grab reads the window's current size, drops a
// shared image that no longer matches it, has Attach build a new one, and lets the server fill it.
// Once Attach fails, sharedRefused_ stays set and later grabs go through XGetImage. The server
// must be told to detach before a TShared is destroyed, as its destructor releases only this
// process's mapping.
struct TRootGrab::TShared {
  XShmSegmentInfo Segment{};
  std::unique_ptr<XImage, TDestroyImage> Image;
  bool Attached = false;

  ~TShared() {
    Image.reset();
    // Still null when Attach gave up before shmat succeeded, so there is no mapping to undo.
    if (Segment.shmaddr != nullptr) {
      shmdt(Segment.shmaddr);
    }
  }
};

void TRootGrab::TDestroyImage::operator()(_XImage* image) const {
  XDestroyImage(image);
}

TRootGrab::TRootGrab(_XDisplay* display) : display_(display) {}

TRootGrab::~TRootGrab() {
  if (shared_ && shared_->Attached) {
    XShmDetach(display_, &shared_->Segment);
    // Waits until the server has handled the detach, before shared_ is destroyed and unmaps the
    // memory here.
    XSync(display_, False);
  }
}

bool TRootGrab::Attach(int width, int height) {
  if (XShmQueryExtension(display_) == False) {
    return false;
  }
  const int screen = DefaultScreen(display_);
  auto shared = std::make_unique<TShared>();
  // Created without data: the image is needed first for its bytes_per_line, which sizes the
  // segment. At 7680 bytes per line and 1080 rows that is 8294400 bytes.
  shared->Image.reset(XShmCreateImage(display_, DefaultVisual(display_, screen),
                                      static_cast<unsigned>(DefaultDepth(display_, screen)),
                                      ZPixmap, nullptr, &shared->Segment,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height)));
  if (!shared->Image) {
    return false;
  }
  XImage& image = *shared->Image;
  shared->Segment.shmid =
      shmget(IPC_PRIVATE,
             static_cast<std::size_t>(image.bytes_per_line) * static_cast<std::size_t>(height),
             IPC_CREAT | 0600);
  if (shared->Segment.shmid < 0) {
    return false;
  }
  void* const address = shmat(shared->Segment.shmid, nullptr, 0);
  // shmat reports failure as -1, not null. The segment exists by then, so it is removed here or it
  // would outlive the process.
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(shared->Segment.shmid, IPC_RMID, nullptr);
    return false;
  }
  shared->Segment.shmaddr = image.data = static_cast<char*>(address);
  shared->Segment.readOnly = False;
  // An error here means the server cannot attach the segment.
  TXErrorTrap trap(display_);
  // The result only says whether the request was sent; a refusal by the server comes back
  // separately as an X error.
  const Bool sent = XShmAttach(display_, &shared->Segment);
  const bool attachFailed = trap.Caught();
  // Marked for removal at once: the system frees the segment when the
  // server and this process have let go of it, however this process ends.
  shmctl(shared->Segment.shmid, IPC_RMID, nullptr);
  if (sent == False || attachFailed) {
    return false;
  }
  shared->Attached = true;
  shared_ = std::move(shared);
  return true;
}

const _XImage& TRootGrab::Grab() {
  const Window root = DefaultRootWindow(display_);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, root, &attributes) == 0) {
    throw std::runtime_error("no attributes of the root window");
  }
  // XShmGetImage takes the size to read from the image itself, so an image of the old size cannot
  // serve a resized root.
  if (shared_ &&
      (shared_->Image->width != attributes.width || shared_->Image->height != attributes.height)) {
    XShmDetach(display_, &shared_->Segment);
    XSync(display_, False);
    shared_.reset();
  }
  if (!shared_ && !sharedRefused_) {
    sharedRefused_ = !Attach(attributes.width, attributes.height);
  }
  if (shared_) {
    if (XShmGetImage(display_, root, shared_->Image.get(), 0, 0, AllPlanes) == False) {
      throw std::runtime_error("XShmGetImage of the root window failed");
    }
    return *shared_->Image;
  }
  // The new image is fetched before reset destroys the previous one, so both exist for a moment.
  copied_.reset(XGetImage(display_, root, 0, 0, static_cast<unsigned>(attributes.width),
                          static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap));
  if (!copied_) {
    throw std::runtime_error("XGetImage of the root window failed");
  }
  return *copied_;
}
