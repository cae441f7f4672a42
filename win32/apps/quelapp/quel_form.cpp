/*
 * Builds the bare window in its constructor: the controls are created from one layout table,
 * registered with the form, and their events then bound by name. Activation and the button click
 * both end in Calculate, whose body is empty.
 */
#include "quel_form.h"

#include "win32/platform/control_ids.h"
#include "win32/window/calculator_layout.h"

using namespace win32;

TQuelForm::TQuelForm()
    : Form({L"TQuelForm", kBareLayout.caption, kBareLayout.outer}) {
  const BareLayout& layout = kBareLayout;
  HWND form = hwnd();
  BitBtn1.Create(form, kBitBtn1, layout.close_button);
  Button1.Create(form, kButton1, layout.calculate_button, layout.calculate_caption);
  LabeledEdit1.Create(form, kLabeledEdit1, layout.power.bounds, layout.power.label,
                      layout.power.label_size);
  LabeledEdit2.Create(form, kLabeledEdit2, layout.drop.bounds, layout.drop.label,
                      layout.drop.label_size);
  // The list type is spelled out because the addresses have different types, from which a plain
  // braced list could not deduce one.
  for (Control* control :
       std::initializer_list<Control*>{&BitBtn1, &Button1, &LabeledEdit1, &LabeledEdit2}) {
    AddControl(*control);
  }
  static constexpr Handler<TQuelForm> kHandlers[] = {
      {"FormActivate", &TQuelForm::FormActivate},
      {"Button1Click", &TQuelForm::Button1Click},
  };
  const EventSlot slots[] = {
      {"", "OnActivate", &on_activate},
      {"Button1", "OnClick", &Button1.on_click},
  };
  BindByName<TQuelForm>(*this, kBareEvents, kHandlers, slots);
  SetInitialFocus(BitBtn1.hwnd());
}

void TQuelForm::FormActivate() { Calculate(); }

void TQuelForm::Button1Click() { Calculate(); }

void TQuelForm::Calculate() {}
