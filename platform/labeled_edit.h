// LabeledEdit: a one-line edit with its caption label 3 px above it, aligned with
// its left edge. The label moves with the edit and is owned by it: it lives in the
// edit's parent (it sits outside the edit's own rectangle) and is deleted with the
// edit. The edit takes text of any length.
//
// The label keeps the size it is given (LabelSize) and grows where its text needs
// more room, so a caption is never cut off by a wider font.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSize>



namespace platform {

class LabeledEdit : public QLineEdit {
  Q_OBJECT
  Q_PROPERTY(QString labelText READ labelText WRITE setLabelText)
  Q_PROPERTY(QSize labelSize READ labelSize WRITE setLabelSize)

 public:
  static constexpr int kLabelSpacing = 3;

  explicit LabeledEdit(QWidget* parent = nullptr);
  ~LabeledEdit() override;

  QString labelText() const;
  void setLabelText(const QString& text);
  QSize labelSize() const { return label_size_; }
  void setLabelSize(const QSize& size);

  QLabel* label() const { return label_.data(); }

 protected:
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceLabel();

  QPointer<QLabel> label_;
  QSize label_size_;
};

}  // namespace platform
