#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

// Two small modal message boxes for the displays: a warning with one button
// and a question with two, without parent, titled with the program's
// message-box title.
void ShowWarningMessageBox(const QString& message);
// QMessageBox::Ok when the first button was chosen; QMessageBox::Cancel for
// the second and for every other way of closing the box.
QMessageBox::StandardButton ShowQuestionMessageBox(const QString& message);

// Runs a prepared box modally. Tests install their own to inspect and answer
// the box without blocking; an empty runner restores the real one.
using MessageBoxRunner = std::function<void(QMessageBox&)>;
void SetMessageBoxRunner(MessageBoxRunner runner);
