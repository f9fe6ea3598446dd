/*
 * Moves a callable to the heap, queues it as a GLib idle source and runs it once, after which GLib
 * has it deleted.
 */
#include "platform/gtk/main_loop_post.h"

#include <glib.h>

#include <cstdio>
#include <exception>
#include <memory>

namespace orvane {
namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data)
{
    // Exceptions must stop here: the caller is GLib's C code, which cannot pass them on.
    try {
        (*static_cast<Task*>(data))();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[main-loop] posted task failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "[main-loop] posted task failed\n");
    }
    return G_SOURCE_REMOVE;
}

void delete_task(gpointer data)
{
    std::unique_ptr<Task>(static_cast<Task*>(data));
}

} // namespace

void post_to_main_loop(std::function<void()> task)
{
    auto owned = std::make_unique<Task>(std::move(task));
    // GLib owns the task from here and frees it through delete_task.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, owned.release(), delete_task);
}

} // namespace orvane
