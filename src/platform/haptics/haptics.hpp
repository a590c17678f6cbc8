#pragma once
// Haptic feedback requests from the game: impacts, notifications and the short key-press
// pulse. Each is recorded (with the engine's frame) and passed to the host's backend.
// Whether haptics are switched on is the game's business, not this service's.
#include "platform/haptics/haptics_backend.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Haptics {
 public:
  enum class ImpactKind { Light, Medium, Heavy };
  enum class NotificationKind { Success, Warning, Error };
  enum class Type { Impact, Notification, Pulse };

  /// One recorded request.
  struct Request {
    Type type = Type::Pulse;
    int kind = 0;  ///< the ImpactKind or NotificationKind as a number; 0 for a pulse
    std::int64_t frame = 0;
    /// "impact light", "notification warning", "pulse": the text form for run states.
    std::string Name() const;
    bool operator==(const Request&) const = default;
  };

  /// How hard and how long the backend is asked to rumble for each request (zero for an unknown kind).
  struct Rumble {
    float strength;
    float seconds;
  };
  static Rumble RumbleFor(ImpactKind kind);
  static Rumble RumbleFor(NotificationKind kind);
  static constexpr Rumble kPulse{0.35f, 0.015f};

  Haptics() = default;
  Haptics(const Haptics&) = delete;
  Haptics& operator=(const Haptics&) = delete;
  ~Haptics();

  /// An unknown kind is refused with a log line and not recorded.
  void Impact(ImpactKind kind);
  void Notification(NotificationKind kind);
  void Pulse();

  void SetBackend(std::shared_ptr<HapticsBackend> backend) { backend_ = std::move(backend); }
  /// The frame number stamped on what is requested from now on; the engine sets it every frame.
  void SetFrame(std::int64_t frame) { frame_ = frame; }
  /// The record keeps at least this many of the latest requests (at most twice as many),
  /// so a long run does not grow it without end.
  static constexpr std::size_t kRequestsKept = 256;
  /// The latest requests, in order.
  const std::vector<Request>& requests() const { return requests_; }
  /// How many earlier requests the record has let go of.
  std::int64_t requestsDropped() const { return requestsDropped_; }
  void ClearRequests() {
    requestsDropped_ += static_cast<std::int64_t>(requests_.size());
    requests_.clear();
  }

  /// The service game code reaches through `Haptic`; set by the engine, may be null.
  static Haptics* current();
  static void SetCurrent(Haptics* haptics);

 private:
  void Send(Type type, int kind, Rumble rumble);

  std::shared_ptr<HapticsBackend> backend_;
  std::vector<Request> requests_;
  std::int64_t requestsDropped_ = 0;
  std::int64_t frame_ = 0;
};
