#pragma once
// The controls a player can press now, as a page sees them: when the page asks
// (Module.pourly.controlsWanted), the next frame answers with Module.pourly.controls, one entry
// per shown, interactable button, slider or text field that a press at its middle reaches, with
// its name and its drawn rectangle in canvas pixels. The phone test checks their sizes with it.
namespace pourly {

class WindowHostRun;

void ReportControls(const WindowHostRun& run);

}  // namespace pourly
