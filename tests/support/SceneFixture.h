// A small scene on the program-wide lists for one test, with scripted keys and
// a set frame time; everything the test puts in the lists is released after it.
// The scene's camera and light are the fixture's own for the test, so that the
// engine's tests need none of the objects the game makes before its entry point.
#pragma once

#include "Engine/Actor.h"
#include "Engine/Scene.h"
#include "Engine/SharedPointer.h"
#include "Engine/Time.h"
#include "Graphics/RenderList.h"
#include "Platform/Harness/TestSeam.h"

#include <gtest/gtest.h>

class SceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    TestSeam::Reset();
    Time::ResetForTesting();
    savedCamera = sceneCamera;
    savedLight = sceneLight;
    sceneCamera = &camera;
    sceneLight = &light;
  }

  void TearDown() override {
    ReleaseFrontToBack(actorList);
    ReleaseFrontToBack(Graphics::renderList);
    sceneCamera = savedCamera;
    sceneLight = savedLight;
    Time::ResetForTesting();
  }

  // Appends a new actor to actorList, as the level set-up does, and returns it.
  Engine::Actor& AddActor(const char* tag, float x, float z, bool isActive = false,
                          Engine::ActorController* controller = nullptr) {
    SharedPointer<Engine::Actor> actor(new Engine::Actor(
        tag, D3DXVECTOR3(x, 0.0f, z), D3DXVECTOR3(0.0f, 1.0f, 0.0f), 0.0f, "m", "n", 1.0f));
    actor->isActive = isActive;
    actor->controller = controller;
    actorList.push_back(actor);
    return *actor;
  }

  // Makes the timer report `seconds` for the frame being updated.
  static void SetSecondsElapsed(double seconds) {
    Time::ResetForTesting();
    TestSeam::SetPerformanceFrequency(1000);
    TestSeam::SetPerformanceCounter(0);
    Time::Initialize();
    TestSeam::SetPerformanceCounter(static_cast<LONGLONG>(seconds * 1000.0));
    Time::OnNewFrame();
  }

  static void HoldKeys(std::initializer_list<int> keys) {
    for (int key : keys) {
      TestSeam::SetKeyDown(key, true);
    }
  }

 private:
  Graphics::Camera camera;
  Graphics::DirectionalLight light;
  Graphics::Camera* savedCamera = nullptr;
  Graphics::DirectionalLight* savedLight = nullptr;
};
