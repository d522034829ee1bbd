#!/bin/sh
# Starts 墨笺 from this folder (a portable copy) with the Qt 6 libraries of the system.
# The data stay beside the program as long as the folder is writable.
here=$(dirname "$(readlink -f "$0")")
if ldd "$here/mojian" | grep -q 'not found'; then
    echo "墨笺需要系统中的 Qt 6 等程序库，缺少：" >&2
    ldd "$here/mojian" | grep 'not found' >&2
    echo "Debian/Ubuntu 上可以这样安装：sudo apt install libqt6widgets6 libqt6printsupport6 libsqlcipher0 libqrencode4 libzip4 libfreexl1 libgsf-1-114 fonts-noto-cjk" >&2
    exit 1
fi
exec "$here/mojian" "$@"
