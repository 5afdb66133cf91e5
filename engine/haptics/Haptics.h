#pragma once
// Short vibrations at moments the player should feel. The platform gives a device (the browser's
// vibration); without one a pulse does nothing, as on the desktop and headless. The player's choice
// is "auto" (on where the device is touch-driven), "on" or "off". Every pulse asked for is counted,
// sent or not, so tests can see the game ask.
#include <functional>
#include <string>
#include <string_view>

namespace eng {

class World;

class Haptics {
 public:
  struct Device {
    std::function<void(int ms)> vibrate;
    bool touch = false;  // the device is driven by touch, where "auto" turns vibration on
  };
  enum class Choice { Auto, On, Off };

  void SetDevice(Device device) { device_ = std::move(device); }
  void SetChoice(Choice choice) { choice_ = choice; }
  // "auto", "on" or "off"; anything else is "auto".
  static Choice ParseChoice(std::string_view text);
  bool Active() const;

  // Asks for a vibration of ms milliseconds (held to 1..1000).
  void Pulse(int ms);
  // The world's haptics, when installed.
  static void Pulse(World& world, int ms);

  int Asked() const { return asked_; }
  int Sent() const { return sent_; }

 private:
  Device device_;
  Choice choice_ = Choice::Auto;
  int asked_ = 0;
  int sent_ = 0;
};

}  // namespace eng
