// The per-frame behaviour of an actor. One controller object may serve many
// actors; it is called once per frame with each actor that holds it.
#pragma once

namespace Engine {

class Actor;

class ActorController {
 public:
  virtual void Update(Actor* actor) = 0;
  virtual ~ActorController() {}
};

}  // namespace Engine
