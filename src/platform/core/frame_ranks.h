#pragma once
// The order of the engine's subsystems within each phase of the frame, lowest first, in one
// list so the frame reads here as Engine::Frame runs it (docs/architecture.md, "One frame").
// A program's own subsystems take ranks between these (the level editor's tools go before the
// UI takes the pointer) or from kProgram on.
namespace pourly::frame_rank {

// kFixedStep: the window's physics timer starts, the world steps, the timer stops.
inline constexpr int kPhysicsClockStart = 100;
inline constexpr int kPhysics = 200;
inline constexpr int kPhysicsClockStop = 300;
// kBeforeUpdate: the volume keys.
inline constexpr int kMediaVolume = 400;
// kDeferred: finished HTTP requests.
inline constexpr int kHttp = 500;
// kBeforeUpdate: the device's answers that arrived are taken in; kDeferred: they are handled.
inline constexpr int kDevice = 600;
// kDeferred: the SDKs' answers.
inline constexpr int kSdk = 700;
// kBeforeUpdate: the UI takes the pointer and typed text; kAfterFrame: layout groups place
// their children; kSceneChange: the selection is cleared before a load.
inline constexpr int kUi = 900;
// The first rank a program's own subsystems take after every engine one.
inline constexpr int kProgram = 1000;

}  // namespace pourly::frame_rank
