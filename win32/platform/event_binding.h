// Events bound to handlers by name: a window's layout names, for each event of a
// control (or of the form itself, control ""), the handler's name; the form
// lists its handlers by name and its controls' event slots, and BindByName
// joins them. A name that matches nothing is a fault of the layout and throws
// std::logic_error, so a misspelt handler is found on the first start.
//   EventBinding events[] = {{"Button1", "OnClick", "Button1Click"}};
//   Handler<Form> handlers[] = {{"Button1Click", &Form::Button1Click}};
//   EventSlot slots[] = {{"Button1", "OnClick", &form.Button1.on_click}};
//   BindByName(form, events, handlers, slots);  // Button1.on_click runs Button1Click
#pragma once

#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace win32 {

struct EventBinding {
  const char* control;
  const char* event;
  const char* handler;
};

template <typename Form>
struct Handler {
  const char* name;
  void (Form::*method)();
};

struct EventSlot {
  const char* control;
  const char* event;
  std::function<void()>* slot;
};

template <typename Form>
void BindByName(Form& form, std::span<const EventBinding> events,
                std::span<const Handler<Form>> handlers, std::span<const EventSlot> slots) {
  for (const EventBinding& binding : events) {
    const Handler<Form>* handler = nullptr;
    for (const Handler<Form>& each : handlers) {
      if (std::string_view(each.name) == binding.handler) handler = &each;
    }
    std::function<void()>* slot = nullptr;
    for (const EventSlot& each : slots) {
      if (std::string_view(each.control) == binding.control &&
          std::string_view(each.event) == binding.event) {
        slot = each.slot;
      }
    }
    if (!handler || !slot) {
      throw std::logic_error(std::string("No ") + (handler ? "event " : "handler ") +
                             binding.control + "." + binding.event + " -> " + binding.handler);
    }
    *slot = [&form, method = handler->method] { (form.*method)(); };
  }
}

}  // namespace win32
