// The controllers of the screen table, made by class name: each screen's own code registers
// its class here (one line each, in ScreenControllers.cpp); a class that is not written yet is
// shown as a placeholder screen that names it.
#pragma once

#include "ui/toolkit/BaseController.h"

#include <QString>
#include <functional>

namespace ScreenControllers {

using Factory = std::function<BaseController*()>;

// Registers (or replaces) the maker of a class.
void registerClass(const QString& className, Factory factory);
bool isRegistered(const QString& className);
// A new controller of the class, or a placeholder for a class nobody registered; never null.
BaseController* create(const QString& className, int screen);

// Scene screens are made with the scene they play.
using SceneFactory = std::function<BaseController*(const QString& sceneName)>;
void registerSceneClass(const QString& className, SceneFactory factory);
// A new scene screen of the class playing `sceneName`, or a placeholder that names the scene.
BaseController* createForScene(const QString& className, int screen, const QString& sceneName);

}  // namespace ScreenControllers

// Stands where a screen that is not written yet will be: a plain panel with the screen's name,
// number and class, so the player and the tests see which screen is up.
class PlaceholderScreen : public BaseController {
    Q_OBJECT
public:
    PlaceholderScreen(const QString& className, int screen, QWidget* parent = nullptr);
    const QString& className() const { return m_className; }
    // What the panel says: "<Screen name> (<number>)" and the class below it.
    QString caption() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_className;
};
