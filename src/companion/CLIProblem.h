#pragma once

// Why the CLI cannot be used; the panel's CLI problem card shows it.
enum class CLIProblem { missing, outdated };
