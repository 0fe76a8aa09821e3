#!/usr/bin/env bash
# Installs every Debian package Pelorin needs to build, run and test. Safe to run again.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
  build-essential g++ cmake ninja-build pkg-config \
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev libgl-dev \
  libxml2-dev libxml2-utils libjpeg62-turbo-dev libjpeg-turbo-progs libx11-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  fonts-wqy-zenhei fonts-arphic-uming fonts-dejavu-core fontconfig \
  xvfb xauth xdotool xclip x11-apps x11-utils imagemagick python3 \
  libglib2.0-bin gsettings-desktop-schemas mate-desktop-common cinnamon-desktop-data \
  dbus xfconf libxfconf-0-3

