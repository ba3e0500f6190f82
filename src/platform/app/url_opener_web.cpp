// In the browser there are no programs to start: the system's URL opener is a new tab.
// The engine starts its opener through posix_spawnp (as "opener URL"); the page's C
// library has none, so this one opens the URL and reports the opener as already gone.
#include <emscripten/emscripten.h>

#include <cerrno>
#include <spawn.h>

EM_JS(int, wobble_open_tab, (const char* url), {
    try {
        var opened = window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
        return opened === null ? 0 : 1;
    } catch (e) {
        return 0;
    }
});

extern "C" int posix_spawnp(pid_t* pid, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const argv[], char* const[]) {
    if (!argv || !argv[0] || !argv[1]) return EINVAL;
    // A blocked pop-up is not an error of the game's: the URL was handed on.
    wobble_open_tab(argv[1]);
    if (pid) *pid = 0;
    return 0;
}
