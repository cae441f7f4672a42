/*
 * Overwrites a window's X11 name properties with zero-length values while its Qt title is empty.
 * KeepEmptyTitle gives the window one event filter, owned as its child, and clears once straight
 * away; the filter clears again on later events. Without CALC_HAVE_XCB or an X11 connection,
 * nothing is written.
 */
#include "platform/window_title.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#if defined(CALC_HAVE_XCB)
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>
#endif

namespace platform {
namespace {

#if defined(CALC_HAVE_XCB)
// Blocks until the server replies; no reply gives XCB_ATOM_NONE. The caller of xcb owns the reply,
// hence the free.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(qstrlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  free(reply);
  return atom;
}
#endif

void ClearShownTitle(QWidget& window) {
  // winId() below would force a native window into being, so an uncreated one waits for its
  // WinIdChange event.
  if (!window.windowTitle().isEmpty() || !window.testAttribute(Qt::WA_WState_Created)) return;
#if defined(CALC_HAVE_XCB)
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  // Looked up once per process, so a failed lookup also stays XCB_ATOM_NONE and the UTF-8 name is
  // skipped from then on.
  static const xcb_atom_t net_wm_name = Atom(connection, "_NET_WM_NAME");
  static const xcb_atom_t utf8_string = Atom(connection, "UTF8_STRING");
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                      8, 0, nullptr);
  if (net_wm_name != XCB_ATOM_NONE && utf8_string != XCB_ATOM_NONE) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, net_wm_name, utf8_string, 8, 0,
                        nullptr);
  }
  // xcb queues requests; without the flush the change could sit in the buffer.
  xcb_flush(connection);
#endif
}

// Clears the shown title after each moment the toolkit writes it: the native
// window's creation, a title change, and showing.
class EmptyTitleKeeper : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::WinIdChange:
      case QEvent::WindowTitleChange:
      case QEvent::Show:
        if (auto* window = qobject_cast<QWidget*>(watched)) ClearShownTitle(*window);
        break;
      default:
        break;
    }
    // The base returns false, so the window still receives the event.
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void KeepEmptyTitle(QWidget& window) {
  static const QString kName = QStringLiteral("EmptyTitleKeeper");
  // A repeated call finds the named child and adds no second filter.
  if (window.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
  auto* keeper = new EmptyTitleKeeper(&window);
  keeper->setObjectName(kName);
  window.installEventFilter(keeper);
  ClearShownTitle(window);
}

}  // namespace platform
