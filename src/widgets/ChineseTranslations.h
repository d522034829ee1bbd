#pragma once

// Qt's own texts (standard buttons, file and folder dialogs, the colour and print dialogs, the
// context menus of edit boxes) in Chinese, whatever the machine's locale: everything the user
// sees is Chinese.
namespace ChineseTranslations {

// Installs Qt's Simplified Chinese catalogue on the running application once, and makes
// Chinese the default locale. False when the catalogue is not installed (the texts stay English).
bool install();

} // namespace ChineseTranslations
