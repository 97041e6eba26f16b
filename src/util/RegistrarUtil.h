#pragma once

// Registers the utility windows the other subsystems open through the core's registry: the
// self-closing notice, the image window and the rich-text print preview.
void RegistrarUtil();
