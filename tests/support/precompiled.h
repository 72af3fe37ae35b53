// Precompiled for every test executable.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <string>
#include <vector>
