#pragma once

#include <QImage>
#include <QString>

// The picture the program ships with: a blank honour certificate with a red ornamental frame,
// 1024 × 697. It is compiled in and also lies in the program folder as
// backgrounds/荣誉证书.jpg, so that the background chooser can pick it like any file.
class BuiltInPicture {
public:
    static QString resource(); // ":/core/honour-certificate.jpg"
    static QString installedFile(); // program folder + "/backgrounds/荣誉证书.jpg"
    static QImage image();
};
