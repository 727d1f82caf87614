// Start-up of the e-invoice service: the address comes from the setting "XRechnungService"
// (the program ships without one) and the import gets its clients from the factory set here.
#pragma once

void RegisterXRechnungService();
