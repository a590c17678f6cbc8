# Settings for the WebAssembly build (Emscripten).

# CGAL's filtered predicates fall back to exact arithmetic by throwing, and the game's own
# outside-input checks catch what they throw: exceptions work here as they do natively.
# WebAssembly's own exceptions, not Emscripten's emulation in JavaScript, which sends every
# call that may throw through a JavaScript trampoline: with it the cuts' exact geometry ran
# many times slower than natively (browsers since 2021 have them: Chrome 95, Firefox 100,
# Safari 15.2).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# No threads (-pthread): with this Emscripten (3.1.6, clang 14) a threaded build catches no
# exception by its type, not even on the main thread (most likely as libunwind keeps the
# landing-pad context thread-local while this compiler addresses it as a plain global), and
# the exact geometry relies on catching. The floor splits go to a worker module of their own
# instead (hosts/split_worker).
# This libc++ has coroutines only as <experimental/coroutine> (time/coroutine_compat.hpp).
add_compile_options(-Wno-deprecated-experimental-coroutine)

# pogosaw_node_program(<target>): <target>.js runs under Node like a native program: files
# are the machine's own (--script, --log, --state), the exit status is main's, and the module
# loads synchronously (Node's fetch cannot read a local .wasm).
function(pogosaw_node_program target)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0
    -sALLOW_MEMORY_GROWTH=1)
endfunction()
