// The resource tables' name searches, handed to the constant table for lookups of assets by name.
#pragma once

void Asset_InstallNameLookups();
