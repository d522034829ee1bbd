#!/bin/sh
# Starts 墨笺 from this folder (a portable copy) with the Qt 6 libraries of the system.
# The data stay beside the program as long as the folder is writable.
# Before that, the libraries of all three executables are looked for: a missing one is named
# with the Debian package that holds it, and nothing is started.
here=$(dirname "$(readlink -f "$0")")

# The Debian 12 package of each library the executables link against.
package_of() {
    case "$1" in
        libQt6Core.so*) echo libqt6core6 ;;
        libQt6Gui.so*) echo libqt6gui6 ;;
        libQt6Widgets.so*) echo libqt6widgets6 ;;
        libQt6PrintSupport.so*) echo libqt6printsupport6 ;;
        libQt6DBus.so*) echo libqt6dbus6 ;;
        libQt6OpenGL.so*) echo libqt6opengl6 ;;
        libsqlcipher.so*) echo libsqlcipher0 ;;
        libqrencode.so*) echo libqrencode4 ;;
        libzip.so*) echo libzip4 ;;
        libexpat.so*) echo libexpat1 ;;
        libfreexl.so*) echo libfreexl1 ;;
        libturbojpeg.so*) echo libturbojpeg0 ;;
        libicu*.so.72*) echo libicu72 ;;
        libqpdf.so*) echo libqpdf29 ;;
        libcsv.so*) echo libcsv3 ;;
        libzint.so*) echo libzint2.11 ;;
        libgsf-1.so*) echo libgsf-1-114 ;;
        libssl.so* | libcrypto.so*) echo libssl3 ;;
        libdouble-conversion.so*) echo libdouble-conversion3 ;;
        libb2.so*) echo libb2-1 ;;
        libpcre2-16.so*) echo libpcre2-16-0 ;;
        libglib-2.0.so*) echo libglib2.0-0 ;;
        libfontconfig.so*) echo libfontconfig1 ;;
        libfreetype.so*) echo libfreetype6 ;;
        libGL.so* | libOpenGL.so* | libGLX.so*) echo libgl1 ;;
        libEGL.so*) echo libegl1 ;;
        libxkbcommon.so*) echo libxkbcommon0 ;;
        libcups.so*) echo libcups2 ;;
        *) echo "" ;;
    esac
}

missing=$(for program in mojian mojian-batch mojian-sheet-reader; do
    ldd "$here/$program" 2>/dev/null | awk '/not found/ { print $1 }'
done | sort -u)
if [ -n "$missing" ]; then
    echo "墨笺需要系统中的 Qt 6 等程序库，以下程序库缺少：" >&2
    packages=""
    for library in $missing; do
        package=$(package_of "$library")
        if [ -n "$package" ]; then
            echo "  $library（Debian 软件包 $package）" >&2
            case " $packages " in *" $package "*) ;; *) packages="$packages $package" ;; esac
        else
            echo "  $library（可用 apt-file search $library 查找所在的软件包）" >&2
        fi
    done
    if [ -n "$packages" ]; then
        echo "Debian/Ubuntu 上可以这样安装：sudo apt install$packages fonts-noto-cjk qt6-image-formats-plugins" >&2
    fi
    exit 1
fi
exec "$here/mojian" "$@"
