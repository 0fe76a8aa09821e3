/*
 * Shows message boxes, file dialogs and colour dialogs as modal Qt windows and hands their results
 * back as plain values. Every dialog is a local object built from the call's arguments, so no
 * setting carries over to the next call. The two choosers return nullopt when the user cancels,
 * and the file chooser takes its filter list from QtNameFilters. A modal form runs its own loop,
 * and ShowModal only passes on the result.
 */
#include "platform/controls/QtUserInterface.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include "platform/controls/Form.h"
#include "platform/controls/QtText.h"
#include "platform/graphics/Color.h"
#include "platform/system/Application.h"

QStringList QtNameFilters(const WideString& filter) {
  QStringList parts = qtext::FromWide(filter).split(QChar(u'|'));
  QStringList out;
  // Takes the parts in pairs: "A|*.a; *.b|B" splits into three, i = 0 gives "A (*.a *.b)", and i =
  // 2 fails the test 3 < 3, so B is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QChar(u';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) p = p.trimmed();
    out.push_back(parts[i] + QStringLiteral(" (") + patterns.join(QChar(u' ')) + QChar(u')'));
  }
  return out;
}

void QtUserInterface::MessageBox(const WideString& text, TMessageKind kind) {
  QMessageBox box(kind == TMessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  qtext::FromWide(Application->Title), qtext::FromWide(text), QMessageBox::Ok);
  // Plain text keeps Qt from reading markup in the message.
  box.setTextFormat(Qt::PlainText);
  // The size must be settled before the move, which centres the box by its own rect.
  box.adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    box.move(area.center() - box.rect().center());
  }
  box.exec();
}

std::optional<std::string> QtUserInterface::FileDialog(const TFileDialogRequest& request) {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  // The filter shows the program's own descriptions only.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setAcceptMode(request.kind == TFileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!request.title.empty()) dialog.setWindowTitle(qtext::FromWide(request.title));
  QStringList filters = QtNameFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
  }
  if (!request.defaultExt.empty()) dialog.setDefaultSuffix(qtext::FromWide(request.defaultExt));
  QString last = QString::fromStdString(request.fileName);
  // An initial folder wins over the folder of the last file name.
  if (!request.initialDir.empty()) {
    dialog.setDirectory(QString::fromStdString(request.initialDir));
  } else if (!last.isEmpty()) {
    dialog.setDirectory(QFileInfo(last).absolutePath());
  }
  // The last name's file name is offered in the folder the request names.
  if (!last.isEmpty()) dialog.selectFile(QFileInfo(last).fileName());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(chosen.front()).toStdString();
}

std::optional<uint32_t> QtUserInterface::ColorDialog(uint32_t initialRgb) {
  // Only the low 24 bits count, on the way in and out: 0xFF102030 is passed on as 0x102030.
  QColorDialog dialog(ToQColor(initialRgb & 0x00FFFFFFu));
  dialog.setOption(QColorDialog::DontUseNativeDialog, true);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return FromQColor(dialog.selectedColor()) & 0x00FFFFFFu;
}

int QtUserInterface::ShowModal(TForm& form) { return form.RunModalLoop(); }
