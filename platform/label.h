// Label: a caption that sizes itself to its text, its top-left corner fixed.
//
// However the text is set (this class's setText, QLabel::setText through a
// QLabel pointer, a string connection or the text property), the label takes its
// text's size: at once through setText here, otherwise before it is next drawn
// (when its parent lays out its children, or when it is shown).
#pragma once

#include <QLabel>

namespace platform {

class Label : public QLabel {
  Q_OBJECT

 public:
  explicit Label(QWidget* parent = nullptr);

 public slots:
  void setText(const QString& text);

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fit();
  void WatchParent();

  QWidget* watched_parent_ = nullptr;
};

}  // namespace platform
