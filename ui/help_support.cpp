// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help_support.h"

// Plain char data: the profile is read and written as the bytes it holds.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QWidget>
#include <cctype>
#include <climits>
#include <string>

#include "jobs/settings.h"

namespace vobrisk::ui {
namespace {

HelpMessageFn& MessageFn() {
  static HelpMessageFn fn;
  return fn;
}

UrlOpenFn& OpenFn() {
  static UrlOpenFn fn;
  return fn;
}

bool LoadIni(const QString& path, CSimpleIniA& ini) {
  ini.SetUnicode(true);
  const QByteArray native = QFile::encodeName(path);
  return ini.LoadFile(native.constData()) >= 0;
}

// Written under a temporary name and renamed over the old file, so a failed write
// leaves the previous profile whole.
bool SaveIni(const QString& path, CSimpleIniA& ini) {
  std::string data;
  if (ini.Save(data) < 0) return false;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(data.data(), static_cast<qint64>(data.size()));
  return file.commit();
}

}  // namespace

HelpMessageFn SetHelpMessageFn(HelpMessageFn fn) {
  HelpMessageFn previous = std::move(MessageFn());
  MessageFn() = std::move(fn);
  return previous;
}

void ShowHelpMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon) {
  if (MessageFn()) {
    MessageFn()(parent, text, icon);
    return;
  }
  QMessageBox box(icon, QStringLiteral("Vobrisk"), text, QMessageBox::Ok, parent);
  box.exec();
}

UrlOpenFn SetUrlOpenFn(UrlOpenFn fn) {
  UrlOpenFn previous = std::move(OpenFn());
  OpenFn() = std::move(fn);
  return previous;
}

bool OpenWithDesktop(const QUrl& url) {
  if (OpenFn()) return OpenFn()(url);
  return QDesktopServices::openUrl(url);
}

QString ProgramDataFile(const QString& name) {
  return QString::fromStdString(jobs::FindProgramFile(name.toStdString()));
}

QString ProfilePath() {
  return QString::fromStdString(jobs::ConfigDirectory()) + QStringLiteral("vobrisk.ini");
}

int ProfileFile::GetInt(const char* section, const char* key, int default_value) const {
  CSimpleIniA ini;
  if (!LoadIni(path_, ini)) return default_value;
  const char* value = ini.GetValue(section, key, nullptr);
  if (value == nullptr) return default_value;
  // Decimal digits up to the first other character; out-of-range values saturate.
  const char* p = value;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = (*p++ == '-');
  long long number = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    number = number * 10 + (*p - '0');
    if (number > static_cast<long long>(INT_MAX) + 1) number = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) number = -number;
  if (number > INT_MAX) number = INT_MAX;
  return static_cast<int>(number);
}

QString ProfileFile::GetString(const char* section, const char* key,
                               const QString& default_value) const {
  CSimpleIniA ini;
  if (!LoadIni(path_, ini)) return default_value;
  const char* value = ini.GetValue(section, key, nullptr);
  return value == nullptr ? default_value : QString::fromUtf8(value);
}

bool ProfileFile::WriteString(const char* section, const char* key, const QString& value) const {
  CSimpleIniA ini;
  LoadIni(path_, ini);  // a missing file starts empty
  const QByteArray bytes = value.toUtf8();
  if (ini.SetValue(section, key, bytes.constData()) < 0) return false;
  return SaveIni(path_, ini);
}

std::vector<std::pair<std::string, std::string>> ProfileFile::ReadSection(
    const char* section) const {
  std::vector<std::pair<std::string, std::string>> keys;
  CSimpleIniA ini;
  if (!LoadIni(path_, ini)) return keys;
  CSimpleIniA::TNamesDepend names;
  ini.GetAllKeys(section, names);
  names.sort(CSimpleIniA::Entry::LoadOrder());
  for (const CSimpleIniA::Entry& name : names) {
    const char* value = ini.GetValue(section, name.pItem, "");
    keys.emplace_back(name.pItem, value != nullptr ? value : "");
  }
  return keys;
}

bool ProfileFile::ReplaceSection(
    const char* section, const std::vector<std::pair<std::string, std::string>>& keys) const {
  CSimpleIniA ini;
  LoadIni(path_, ini);  // a missing file starts empty
  ini.Delete(section, nullptr);
  for (const auto& [key, value] : keys) {
    if (ini.SetValue(section, key.c_str(), value.c_str()) < 0) return false;
  }
  return SaveIni(path_, ini);
}

bool ProfileFile::WriteInt(const char* section, const char* key, int value) const {
  return WriteString(section, key, QString::number(value));
}

void TagWithId(QWidget* widget, int id) {
  widget->setProperty("vobriskId", id);
  widget->setObjectName(QStringLiteral("id%1").arg(id));
}

}  // namespace vobrisk::ui
