#include "win32/platform/subclass.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace win32 {
namespace {

struct Layer {
  SUBCLASSPROC proc;
  UINT_PTR id;
  DWORD_PTR data;
  bool removed = false;
};

struct Subclassed {
  WNDPROC original = nullptr;
  std::vector<Layer> layers;  // the first set first; the last set sees a message first
  int running = 0;            // messages of this window being handled, nested included
  bool ended = false;         // WM_NCDESTROY has come
};

// One message in one layer: DefSubclass goes on below it.
struct Frame {
  HWND window;
  Subclassed* state;
  size_t layer;
  Frame* outer;
};

// Windows and their messages belong to the thread that made them.
// Never destroyed: a window's last messages may come while the thread's or the
// program's objects are being destroyed.
using Windows = std::unordered_map<HWND, std::unique_ptr<Subclassed>>;
thread_local Windows& g_windows = *new Windows;
thread_local Frame* g_innermost = nullptr;

LRESULT CALLBACK Dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The first live layer below `below` (all of them for layers.size()), or the
// window's own procedure.
LRESULT CallBelow(HWND window, Subclassed* state, size_t below, UINT message, WPARAM wparam,
                  LPARAM lparam) {
  while (below > 0) {
    --below;
    const Layer& layer = state->layers[below];
    if (layer.removed) continue;
    Frame frame{window, state, below, g_innermost};
    g_innermost = &frame;
    struct Pop {
      Frame* outer;
      ~Pop() { g_innermost = outer; }
    } pop{frame.outer};
    return layer.proc(window, message, wparam, lparam, layer.id, layer.data);
  }
  return CallWindowProcW(state->original, window, message, wparam, lparam);
}

// Drops removed layers once no message of the window is being handled; gives
// the window its own procedure back when nothing is left (or it has ended).
void Settle(HWND window) {
  auto it = g_windows.find(window);
  if (it == g_windows.end()) return;
  Subclassed& state = *it->second;
  if (state.running > 0) return;
  std::erase_if(state.layers, [](const Layer& layer) { return layer.removed; });
  if (!state.ended && !state.layers.empty()) return;
  // The window's own procedure back, unless someone subclassed it after us:
  // theirs still calls ours, which then only passes the messages on.
  const bool ours = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == &Dispatch;
  if (ours) SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(state.original));
  if (ours || state.ended) g_windows.erase(it);
}

LRESULT CALLBACK Dispatch(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto it = g_windows.find(window);
  if (it == g_windows.end()) return DefWindowProcW(window, message, wparam, lparam);
  Subclassed* state = it->second.get();
  ++state->running;
  struct Done {
    HWND window;
    Subclassed* state;
    bool last;
    ~Done() {
      --state->running;
      if (last) state->ended = true;
      Settle(window);
    }
  } done{window, state, message == WM_NCDESTROY};
  return CallBelow(window, state, state->layers.size(), message, wparam, lparam);
}

}  // namespace

bool SetSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR data) {
  if (!window || !proc || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) {
    return false;
  }
  auto& slot = g_windows[window];
  if (!slot) {
    auto state = std::make_unique<Subclassed>();
    SetLastError(0);
    const LONG_PTR original =
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Dispatch));
    if (original == 0 && GetLastError() != 0) {
      g_windows.erase(window);
      return false;
    }
    state->original = reinterpret_cast<WNDPROC>(original);
    slot = std::move(state);
  }
  for (Layer& layer : slot->layers) {
    if (!layer.removed && layer.proc == proc && layer.id == id) {
      layer.data = data;
      return true;
    }
  }
  slot->layers.push_back({proc, id, data});
  return true;
}

bool RemoveSubclass(HWND window, SUBCLASSPROC proc, UINT_PTR id) {
  auto it = g_windows.find(window);
  if (it == g_windows.end()) return false;
  for (Layer& layer : it->second->layers) {
    if (!layer.removed && layer.proc == proc && layer.id == id) {
      layer.removed = true;
      Settle(window);
      return true;
    }
  }
  return false;
}

LRESULT DefSubclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  for (Frame* frame = g_innermost; frame; frame = frame->outer) {
    if (frame->window == window) {
      return CallBelow(window, frame->state, frame->layer, message, wparam, lparam);
    }
  }
  // Not from a layer's procedure: the window as it is.
  return CallWindowProcW(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)), window,
                         message, wparam, lparam);
}

}  // namespace win32
