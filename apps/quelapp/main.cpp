// quelapp: the bare calculator window.
#include "platform/application.h"
#include "quel_form.h"

int main(int argc, char** argv) {
  platform::Application application(argc, argv);
  TQuelForm QuelForm;
  return application.Run(QuelForm);
}
