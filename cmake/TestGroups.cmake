# Written by tools/unity_groups.py: the files of each test program the test
# build compiles together. Run it again when a group stops compiling.

set(ZORV_GROUPS_test_analysis
  "aging_analysis_test.cpp todo_list_days_test.cpp"
  "analysis_periods_test.cpp balance_sheet_analysis_test.cpp business_calendar_test.cpp business_calendar_window_test.cpp inventory_analysis_test.cpp sales_analysis_test.cpp"
  "period_balances_test.cpp todo_list_builds_test.cpp todo_list_pay_bills_test.cpp"
  "profit_loss_analysis_test.cpp todo_list_actions_test.cpp todo_list_orders_test.cpp"
  "todo_list_recurring_journal_test.cpp todo_list_recurring_test.cpp"
)
set(ZORV_GROUPS_test_banking
  "bank_deposit_test.cpp bank_register_window_test.cpp bank_statement_window_test.cpp cash_currency_test.cpp cash_flow_test.cpp cash_flow_window_test.cpp cash_services_test.cpp prepare_electronic_payments_window_test.cpp"
  "electronic_payments_test.cpp prepare_bank_deposit_window_test.cpp receive_money_receipt_test.cpp receive_money_window_test.cpp"
  "reconcile_accounts_window_test.cpp reconciliation_test.cpp register_entry_test.cpp returned_payment_mailbox_test.cpp spend_money_window_test.cpp"
  "returned_payments_window_test.cpp statement_session_test.cpp transfer_money_window_test.cpp undo_reconciliation_window_test.cpp"
  "spend_money_payment_test.cpp statement_files_test.cpp statement_matching_test.cpp transfer_model_test.cpp"
)
set(ZORV_GROUPS_test_cards
  "card_changes_test.cpp card_combine_test.cpp card_creation_test.cpp employee_payroll_test.cpp employee_standard_pay_test.cpp employee_tax_links_test.cpp employee_termination_test.cpp expiry_dates_test.cpp payment_details_test.cpp"
  "card_deletion_test.cpp card_fields_test.cpp card_services_test.cpp card_terms_test.cpp card_window_pages_test.cpp card_window_screen_test.cpp card_window_test.cpp cards_list_test.cpp contact_log_test.cpp credit_terms_window_test.cpp default_terms_test.cpp employee_details_test.cpp"
)
set(ZORV_GROUPS_test_core
  "checked_calls_test.cpp code128_test.cpp collation_test.cpp dates_test.cpp drawing_port_test.cpp drawing_primitives_test.cpp fatal_test.cpp resource_fixture.cpp resource_layouts_test.cpp resource_program_test.cpp small_text_formats_test.cpp small_utils_test.cpp"
  "field_text_test.cpp file_access_test.cpp gdi_reference_table_test.cpp id_array_test.cpp intl_settings_test.cpp keyboard_events_test.cpp local_time_test.cpp memory_test.cpp mouse_point_test.cpp numbers_test.cpp pictures_test.cpp resource_files_test.cpp"
  "string_lists_test.cpp string_utils_test.cpp system_version_test.cpp text_file_test.cpp"
)
set(ZORV_GROUPS_test_data
  "company_file_test.cpp company_settings_test.cpp disk_space_test.cpp file_conversion_test.cpp file_spec_test.cpp file_stream_test.cpp keys_test.cpp notifications_test.cpp packed_parameters_test.cpp records_test.cpp repairs_test.cpp text_records_test.cpp"
  "updates_test.cpp walks_test.cpp"
)
set(ZORV_GROUPS_test_form_designer
  "clipboard_dib_test.cpp customize_form_chooser_test.cpp designer_commands_test.cpp designer_file_test.cpp designer_geometry_test.cpp"
  "designer_placement_test.cpp designer_property_test.cpp element_dialogs_test.cpp element_font_test.cpp element_properties_test.cpp form_chooser_test.cpp"
  "form_designer_window_test.cpp form_setup_rules_test.cpp form_setup_test.cpp"
  "form_setup_window_test.cpp info_palette_test.cpp insert_fields_dialog_test.cpp picture_proportions_test.cpp"
  "save_form_as_test.cpp text_format_dialog_test.cpp"
)
set(ZORV_GROUPS_test_forms
  "activity_statement_lines_test.cpp batch_filter_window_test.cpp batch_marks_property_test.cpp batch_print_run_test.cpp batch_renumbering_test.cpp pending_layouts_test.cpp"
  "batch_statement_options_test.cpp batch_window_test.cpp default_layout_names_test.cpp form_lines_test.cpp form_pdf_test.cpp form_preview_test.cpp form_print_run_test.cpp form_record_fields_test.cpp line_quantity_fields_test.cpp pay_stub_year_to_date_test.cpp payment_references_test.cpp payment_sum_fields_test.cpp"
  "card_form_choice_test.cpp card_merge_batch_test.cpp card_result_printing_test.cpp check_texts_test.cpp custom_layout_printing_test.cpp email_job_texts_test.cpp form_catalogue_test.cpp form_field_getters_test.cpp form_file_test.cpp form_geometry_test.cpp form_layout_test.cpp form_marks_test.cpp"
  "period_statement_preview_test.cpp printed_form_values_test.cpp printed_voucher_lines_test.cpp"
  "printed_1099_forms_test.cpp printed_layouts_property_test.cpp"
  "printed_w2_forms_test.cpp statement_row_amounts_test.cpp"
  "sale_print_menu_test.cpp sale_printing_test.cpp standard_layouts_test.cpp statement_aging_test.cpp"
)
set(ZORV_GROUPS_test_interchange
  "account_budget_import_test.cpp account_import_test.cpp accountant_files_test.cpp activity_import_test.cpp bank_transaction_import_test.cpp card_import_test.cpp import_dialogs_test.cpp"
  "combined_import_test.cpp consolidated_tax_code_import_test.cpp contact_log_import_test.cpp custom_list_import_test.cpp employee_bank_import_test.cpp employee_pay_category_import_test.cpp employee_status_import_test.cpp employee_withholding_import_test.cpp export_card_fields_test.cpp export_document_fields_test.cpp export_list_fields_test.cpp export_run_test.cpp"
  "export_writer_test.cpp external_import_requests_test.cpp general_journal_import_test.cpp import_durability_test.cpp import_field_rules_test.cpp"
  "import_reader_test.cpp journal_import_taxes_test.cpp ledger_transfer_test.cpp payment_import_test.cpp sale_purchase_import_test.cpp"
  "import_run_test.cpp inventory_adjustment_import_test.cpp item_import_test.cpp job_import_test.cpp qif_import_test.cpp slip_import_test.cpp stray_quote_import_test.cpp"
  "tax_code_import_test.cpp timesheet_import_test.cpp"
)
set(ZORV_GROUPS_test_inventory
  "adjust_inventory_window_test.cpp inventory_recording_test.cpp"
  "auto_build_window_test.cpp inventory_recording_property_test.cpp item_editing_test.cpp"
  "count_inventory_window_test.cpp inventory_checks_test.cpp inventory_line_edits_test.cpp item_engine_test.cpp item_prices_test.cpp"
  "items_register_test.cpp location_object_test.cpp"
)
set(ZORV_GROUPS_test_ledger
  "account_budgets_test.cpp account_checks_test.cpp account_combine_test.cpp account_history_test.cpp account_lines_test.cpp account_routines_test.cpp account_tree_test.cpp accounts_windows_test.cpp bank_charges_window_test.cpp category_controls_test.cpp"
  "category_test.cpp find_transactions_window_test.cpp job_tree_test.cpp recurring_windows_test.cpp"
  "category_windows_test.cpp general_journal_currency_test.cpp general_journal_failed_record_test.cpp job_deletion_test.cpp job_object_test.cpp job_roll_up_property_test.cpp"
  "general_journal_faults_test.cpp general_journal_lookup_test.cpp general_journal_recurring_test.cpp general_journal_window_test.cpp transaction_journal_test.cpp"
  "job_windows_test.cpp period_statement_test.cpp recurring_test.cpp roll_up_property_test.cpp transaction_journal_window_test.cpp transaction_search_test.cpp"
)
set(ZORV_GROUPS_test_objects
  "account_group_analysis_test.cpp bank_details_test.cpp change_rules_test.cpp currency_conversion_window_test.cpp currency_routines_test.cpp currency_test.cpp"
  "account_group_window_test.cpp combine_document_test.cpp context_menus_test.cpp control_pages_test.cpp document_line_amounts_test.cpp"
  "audit_log_test.cpp batch_selection_test.cpp combine_window_test.cpp company_file_messages_test.cpp currencies_list_window_test.cpp fiscal_periods_test.cpp"
  "currency_window_test.cpp display_names_test.cpp line_tax_test.cpp list_window_screen_test.cpp lookup_fields_test.cpp"
  "dialog_classes_test.cpp document_snapshot_test.cpp history_sums_test.cpp inventory_engine_hooks_test.cpp item_movements_property_test.cpp list_refresh_test.cpp posting_processes_test.cpp"
  "lookup_list_window_test.cpp multi_currency_test.cpp payroll_standard_pay_test.cpp"
  "payment_text_popup_test.cpp posting_updaters_test.cpp"
  "record_list_forms_test.cpp record_lists_test.cpp transaction_currency_switch_test.cpp transaction_line_array_test.cpp"
  "record_list_selections_test.cpp record_list_walks_test.cpp remote_refresh_test.cpp report_selection_tests_test.cpp transaction_currency_dialog_test.cpp"
  "record_object_test.cpp record_texts_test.cpp sale_purchase_document_test.cpp sale_purchase_numbers_test.cpp saved_batch_selection_test.cpp shared_operations_test.cpp step_progress_window_test.cpp tax_arithmetic_test.cpp tax_code_edits_test.cpp tax_code_windows_test.cpp tax_summary_window_test.cpp transaction_helpers_test.cpp"
  "transaction_lines_test.cpp transaction_tax_summary_test.cpp transaction_texts_test.cpp window_messages_test.cpp"
)
set(ZORV_GROUPS_test_payroll
  "accrual_category_edits_test.cpp card_1099_adjustments_test.cpp card_1099_slots_test.cpp"
  "card_1099_window_test.cpp category_sub_lists_test.cpp company_payroll_settings_test.cpp pay_employee_window_test.cpp"
  "contribution_category_edits_test.cpp employment_classifications_test.cpp pay_calc_test.cpp pay_year_test.cpp"
  "expense_category_edits_test.cpp filing_status_test.cpp flagged_entries_test.cpp job_allocation_test.cpp liability_payment_test.cpp new_payroll_year_test.cpp pay_employee_edits_test.cpp pay_line_calculator_test.cpp pay_line_taxes_test.cpp pay_period_dates_test.cpp pay_run_building_test.cpp"
  "pay_run_recording_test.cpp pay_run_report_rows_test.cpp paycheck_checks_test.cpp paycheck_line_accounts_test.cpp paycheck_lines_test.cpp"
  "paycheck_record_test.cpp payer_details_window_test.cpp payroll_categories_model_test.cpp payroll_category_creation_test.cpp payroll_category_field_test.cpp"
  "payroll_category_frame_test.cpp payroll_category_links_test.cpp payroll_category_list_test.cpp"
  "payroll_export_file_test.cpp payroll_history_test.cpp process_payroll_window_test.cpp recorded_paycheck_test.cpp tax_forms_list_test.cpp tax_forms_window_test.cpp"
  "payroll_id_lists_test.cpp payroll_information_test.cpp payroll_information_window_test.cpp payroll_posting_model_test.cpp payroll_readiness_test.cpp payroll_settings_window_test.cpp payroll_tax_fields_test.cpp payroll_tax_records_test.cpp payroll_tax_window_test.cpp payroll_totals_test.cpp payroll_totals_window_test.cpp standard_payroll_categories_test.cpp"
  "tax_table_load_test.cpp w3_totals_window_test.cpp"
  "tax_table_loading_test.cpp tax_table_rows_test.cpp w2_box_amounts_test.cpp w2_form_window_test.cpp w2_setup_test.cpp w2_setup_window_test.cpp wage_category_edits_test.cpp"
)
set(ZORV_GROUPS_test_platform_engine
  "added_index_test.cpp backup_copy_test.cpp compaction_test.cpp"
  "damaged_files_test.cpp file_modes_test.cpp index_log_test.cpp server_company_test.cpp"
  "keys_test.cpp multiprocess_test.cpp records_test.cpp"
)
set(ZORV_GROUPS_test_platform_gfx
  "bitmaps_images_test.cpp fonts_text_test.cpp metafiles_test.cpp raster_ops_test.cpp"
  "regions_test.cpp sample_png_test.cpp"
)
set(ZORV_GROUPS_test_platform_sys
  "cstring_test.cpp files_test.cpp process_test.cpp profile_test.cpp registry_test.cpp time_test.cpp"
)
set(ZORV_GROUPS_test_platform_win
  "activation_focus_test.cpp caret_blink_test.cpp controls_combobox_test.cpp controls_edit_test.cpp controls_listbox_test.cpp cursor_test.cpp dialogs_navigation_test.cpp window_system_test.cpp"
  "dialogs_colour_test.cpp dialogs_file_test.cpp dialogs_font_test.cpp dialogs_print_test.cpp menus_test.cpp scroll_thumb_test.cpp sdl_display_test.cpp"
  "mdi_test.cpp message_queue_test.cpp messagebox_test.cpp static_icon_test.cpp tooltip_test.cpp typed_characters_test.cpp"
)
set(ZORV_GROUPS_test_report_customise
  "customise_report_window_rules_test.cpp report_context_access.cpp"
)
set(ZORV_GROUPS_test_reports
  "account_budget_reports_test.cpp account_value_fields_test.cpp"
  "account_list_report_test.cpp account_period_drill_test.cpp account_period_fields_test.cpp"
  "account_row_fields_test.cpp balance_sheet_earnings_test.cpp"
  "analysis_comparison_prints_test.cpp card_period_sums_test.cpp"
  "business_analysis_fields_test.cpp card_address_fields_test.cpp card_company_fields_test.cpp card_fields_test.cpp"
  "cash_flow_analysis_report_test.cpp custom_report_file_test.cpp customise_report_format_dialog_test.cpp inventory_item_fields_test.cpp"
  "cash_flow_fields_test.cpp classification_list_report_test.cpp currency_list_report_test.cpp custom_caption_fields_test.cpp damaged_record_fields_test.cpp drill_down_fields_test.cpp employee_pay_fields_test.cpp item_fields_test.cpp"
  "due_date_aging_fields_test.cpp field_dictionary_test.cpp item_prices_report_test.cpp job_expense_reports_test.cpp"
  "find_transactions_reports_test.cpp heading_fields_test.cpp"
  "inventory_line_reports_test.cpp item_history_column_fields_test.cpp"
  "journal_line_detail_fields_test.cpp mixed_row_fields_test.cpp payroll_category_fields_test.cpp payroll_history_fields_test.cpp payroll_line_fields_test.cpp payroll_tax_summary_fields_test.cpp"
  "journal_line_payment_fields_test.cpp journal_record_fields_test.cpp linked_account_row_fields_test.cpp linked_record_text_fields_test.cpp payroll_accrual_rows_test.cpp"
  "location_fields_test.cpp location_item_row_fields_test.cpp merge_templates_test.cpp opening_balance_fields_test.cpp"
  "payroll_reports_test.cpp period_cursor_fields_test.cpp"
  "payroll_year_form_fields_test.cpp period_column_fields_test.cpp preview_header_test.cpp preview_links_test.cpp preview_rows_test.cpp recent_reports_menu_test.cpp"
  "record_status_fields_test.cpp report_amount_styles_test.cpp report_columns_test.cpp"
  "recurring_report_test.cpp report_batches_window_test.cpp"
  "register_reports_test.cpp report_access_test.cpp report_catalog_test.cpp report_catalogue_content_test.cpp report_cell_text_test.cpp"
  "report_context_fields_test.cpp report_contexts_test.cpp"
  "report_dates_test.cpp report_job_lists_test.cpp report_links_test.cpp"
  "report_document_lists_test.cpp report_export_test.cpp report_format_test.cpp report_journal_kind_lists_test.cpp"
  "report_master_lists_test.cpp report_merge_test.cpp report_payroll_lists_test.cpp"
  "report_option_checks_test.cpp report_payroll_line_lists_test.cpp"
  "report_option_setup_test.cpp report_option_word_fields_test.cpp report_state_fields_test.cpp"
  "report_presets_test.cpp report_printing_test.cpp report_reconciliation_lists_test.cpp report_run_probe.cpp report_run_test.cpp"
  "report_search_lists_test.cpp report_slip_lists_test.cpp report_styles_test.cpp"
  "report_tax_lists_test.cpp report_transaction_filter_test.cpp"
  "report_transaction_lists_test.cpp request_report_test.cpp"
  "row_caption_fields_test.cpp sale_purchase_fields_test.cpp slip_billing_fields_test.cpp slip_fields_test.cpp slip_grouping_fields_test.cpp spreadsheet_merge_test.cpp"
  "text_wrap_command_fields_test.cpp timesheet_week_fields_test.cpp transaction_job_fields_test.cpp"
  "time_billing_reports_test.cpp todo_receivables_report_test.cpp"
  "transaction_journal_report_test.cpp working_value_fields_test.cpp"
)
set(ZORV_GROUPS_test_services
  "addon_menus_test.cpp backup_command_test.cpp"
  "chart_values_test.cpp chart_window_test.cpp fax_destination_test.cpp forms_mail_batch_test.cpp ftp_session_test.cpp"
  "mail_sender_test.cpp printing_test.cpp"
  "merge_driver_test.cpp packed_dib_test.cpp pdf_output_test.cpp zip_service_test.cpp"
  "program_start_test.cpp restore_archive_test.cpp spell_checker_test.cpp"
)
set(ZORV_GROUPS_test_setup
  "card_file_checks_test.cpp change_password_window_test.cpp company_creation_test.cpp company_information_window_test.cpp company_password_window_test.cpp company_record_checks_test.cpp custom_lists_window_test.cpp default_fonts_window_test.cpp exchange_balance_window_test.cpp form_messages_window_test.cpp integrity_check_window_test.cpp integrity_checks_test.cpp"
  "integrity_details_test.cpp inventory_file_checks_test.cpp payment_terms_test.cpp payroll_file_checks_test.cpp payroll_setup_page_test.cpp payroll_setup_steps_test.cpp preference_switches_test.cpp preferences_window_test.cpp"
  "item_component_file_checks_test.cpp journal_purge_test.cpp labels_window_test.cpp layout_popup_keys_test.cpp linked_accounts_window_test.cpp new_company_assistant_test.cpp new_fiscal_year_window_test.cpp new_payroll_year_window_test.cpp online_service_window_test.cpp opening_balances_test.cpp optimise_test.cpp passwords_test.cpp"
  "purge_window_test.cpp record_file_checks_test.cpp"
  "sale_purchase_file_checks_test.cpp sales_purchases_setup_page_test.cpp sales_purchases_setup_test.cpp service_secrets_test.cpp setup_pages_test.cpp users_access_window_test.cpp"
  "slip_billing_checks_test.cpp timesheet_option_test.cpp user_records_test.cpp users_access_test.cpp users_on_file_window_test.cpp users_test.cpp verification_pass_test.cpp verification_repairs_test.cpp"
  "verify_descriptions_test.cpp verify_templates_test.cpp"
)
set(ZORV_GROUPS_test_shell
  "about_window_test.cpp accounts_list_balances_test.cpp app_window_proc_test.cpp backup_options_test.cpp"
  "barred_user_test.cpp card_email_test.cpp command_centre_test.cpp file_and_inventory_menus_test.cpp menu_commands_test.cpp"
  "company_steps.cpp email_window_test.cpp field_popups_test.cpp file_open_test.cpp help_menus_test.cpp"
  "first_hour_test.cpp help_test.cpp keys_on_both_back_ends_test.cpp liability_history_reopen_test.cpp"
  "list_window_sizing_test.cpp main_loop_test.cpp"
  "month_test.cpp new_company_file_test.cpp no_file_menus_test.cpp open_requests_test.cpp payroll_history_repair_test.cpp post_open_checks_test.cpp"
  "program_start_test.cpp sample_company_run.cpp session_report_test.cpp startup_services_test.cpp"
  "quarter_test.cpp sign_on_window_test.cpp"
  "shared_file_test.cpp sign_on_test.cpp"
)
set(ZORV_GROUPS_test_timebilling
  "activities_list_window_test.cpp activity_history_test.cpp record_list_slips_test.cpp slip_billing_model_test.cpp slip_recording_test.cpp timesheet_model_test.cpp timesheet_window_test.cpp"
  "activity_info_history_test.cpp activity_info_window_test.cpp activity_log_window_test.cpp activity_record_test.cpp activity_slip_arrows_test.cpp activity_slip_record_test.cpp activity_slip_window_test.cpp bill_customer_slips_test.cpp bill_customer_slips_window_test.cpp prepare_invoices_window_test.cpp slip_line_text_test.cpp slip_payroll_category_test.cpp"
  "slip_time_units_test.cpp timesheet_entries_test.cpp timesheet_writes_test.cpp"
)
set(ZORV_GROUPS_test_trade
  "card_payment_test.cpp card_result_window_test.cpp"
  "credit_settlement_test.cpp historical_entry_window_test.cpp"
  "historical_documents_test.cpp historical_list_window_test.cpp info_list_entries_test.cpp"
  "info_lists_window_test.cpp job_expense_billing_test.cpp payment_application_test.cpp payment_currency_test.cpp payment_details_window_test.cpp"
  "payment_credits_test.cpp register_window_test.cpp"
  "payment_model_test.cpp payment_window_test.cpp receipt_split_test.cpp receipt_tests_test.cpp"
  "received_order_costing_test.cpp received_order_property_test.cpp received_order_recalculation_test.cpp record_checks_test.cpp returned_payment_match_test.cpp returned_payment_notices_test.cpp sale_purchase_recording_test.cpp"
  "sale_purchase_chain_model_test.cpp sale_purchase_change_test.cpp sale_purchase_document_journal_test.cpp sale_purchase_histories_test.cpp"
  "sale_purchase_item_recording_test.cpp sale_purchase_journal_lines_test.cpp sale_purchase_journal_posting_test.cpp sale_templates_test.cpp"
  "sale_purchase_journal_model_test.cpp sale_purchase_posting_plan_test.cpp sale_purchase_tax_lines_test.cpp"
  "sales_backorders_test.cpp sales_lines_test.cpp sales_window_checks_test.cpp sales_window_refresh_test.cpp slip_billing_test.cpp trade_books_property_test.cpp"
  "sales_window_test.cpp service_answers_test.cpp stock_shortage_window_test.cpp"
  "typed_taxes_test.cpp uncosted_items_test.cpp year_change_history_test.cpp"
)
set(ZORV_GROUPS_test_windows
  "alerts_test.cpp control_drawing_test.cpp decorations_in_windows_test.cpp drawing_pictures_test.cpp keyboard_navigation_test.cpp"
  "event_queues_test.cpp field_drawing_test.cpp field_editing_test.cpp field_key_filters_test.cpp field_link_test.cpp field_state_test.cpp list_scrolling_test.cpp param_alerts_test.cpp print_menu_test.cpp window_closing_test.cpp"
  "menu_bar_test.cpp picture_classes_test.cpp posted_commands_test.cpp procedure_registry_test.cpp progress_window_test.cpp record_key_offsets_test.cpp"
  "window_controller_test.cpp window_decorations_test.cpp window_opening_test.cpp"
)
