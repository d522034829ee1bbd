#pragma once

#include <QIcon>
#include <QPixmap>
#include <QToolButton>

// A push button that shows a picture and/or a caption and a hover hint. While the pointer is
// over it or it is pressed it shows its second ("hot") picture when it has one. One colour of
// each picture is transparent: the given colour, or else the picture's top-left pixel.
class PictureButton : public QToolButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);

    // Pictures come from resources or files; transparent is the colour made see-through
    // (invalid: the top-left pixel's colour).
    void setPictures(const QString& normal, const QString& hot = QString(), const QColor& transparent = QColor());
    void setPictures(const QPixmap& normal, const QPixmap& hot = QPixmap(), const QColor& transparent = QColor());

    static QPixmap withTransparentColour(const QPixmap& picture, const QColor& transparent);

protected:
    // With the caption beside the picture, a caption wider than the room left of the picture
    // wraps onto a second line instead of being elided.
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void showPicture(bool hot);
    QPixmap m_normal;
    QPixmap m_hot;
};
