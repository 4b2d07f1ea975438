// Reading the root window's pixels for the screenshots. The tests look at
// the screen many times a second while they wait, many sessions side by
// side; a look through XGetImage sends the whole screen over the socket
// into a buffer allocated afresh, whose pages both sides fault in anew
// each time. With MIT-SHM the server copies its screen into memory this
// process keeps mapped, and nothing goes over the socket but the request.
#pragma once

#include <memory>

struct _XDisplay;
struct _XImage;

class TRootGrab {
public:
  // Grabs through `display`, which outlives this. Shared memory is set up
  // at the first grab; when the server cannot attach it (another host or
  // IPC namespace), every grab is an XGetImage instead.
  explicit TRootGrab(_XDisplay* display);
  ~TRootGrab();
  TRootGrab(const TRootGrab&) = delete;
  TRootGrab& operator=(const TRootGrab&) = delete;

  // The root window as it is now, in the server's ZPixmap format; valid
  // until the next grab. Throws std::runtime_error when the server gives
  // none.
  const _XImage& Grab();

private:
  struct TShared;
  struct TDestroyImage {
    void operator()(_XImage* image) const;
  };

  bool Attach(int width, int height);

  _XDisplay* display_;
  std::unique_ptr<TShared> shared_;
  bool sharedRefused_ = false;
  std::unique_ptr<_XImage, TDestroyImage> copied_;
};
